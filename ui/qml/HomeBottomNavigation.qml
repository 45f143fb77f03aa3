import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// The compact layout's bottom bar: show, recent and devices. Settings and about are pages of their own
// there, so the bar marks show while one of them is the tab.
Item {
    id: bar

    // Untyped, so that qmllint reads its colours as colours.
    readonly property var scheme: AppTheme.scheme

    property HomePageController controller: StartScreenState.home

    implicitHeight: 80

    RowLayout {
        anchors.fill: parent
        spacing: 8

        // A delegate reaches the view by its id, which qmllint 6.4 cannot follow into the delegate.
        // qmllint disable unqualified
        Repeater {
            model: bar.controller.bottomTabs

            delegate: AbstractButton {
                id: destination

                required property int navigationIndex
                required property string label
                required property string iconName
                readonly property bool selected: bar.controller.bottomIndex === navigationIndex

                Layout.fillWidth: true
                Layout.fillHeight: true
                Accessible.name: label
                onClicked: bar.controller.selectHomeTab(navigationIndex)

                contentItem: ColumnLayout {
                    spacing: 4

                    Item {
                        Layout.fillHeight: true
                    }

                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 64
                        implicitHeight: 32
                        radius: 16
                        color: destination.selected ? bar.scheme.secondaryContainer
                                                    : destination.hovered ? Qt.alpha(bar.scheme.onSurface, 0.08)
                                                                          : "transparent"

                        AppIcon {
                            anchors.centerIn: parent
                            name: destination.iconName
                            color: destination.selected ? bar.scheme.onSecondaryContainer
                                                        : bar.scheme.onSurfaceVariant
                        }
                    }

                    Label {
                        Layout.fillWidth: true
                        text: destination.label
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        font.weight: destination.selected ? Font.Bold : Font.Medium
                        color: destination.selected ? bar.scheme.onSurface : bar.scheme.onSurfaceVariant
                    }

                    Item {
                        Layout.fillHeight: true
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
}
