import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// The compact layout's bottom bar: show, recent and devices. Settings and about are pages of their own
// there, so the bar marks show while one of them is the tab.
Item {
    id: bar

    property HomePageController controller: StartScreenState.home

    implicitHeight: 80

    RowLayout {
        anchors.fill: parent
        spacing: AppTheme.spacing.small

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
                    spacing: AppTheme.spacing.extraSmall

                    Item {
                        Layout.fillHeight: true
                    }

                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 64
                        implicitHeight: 32
                        radius: 16
                        color: destination.selected ? AppTheme.scheme.secondaryContainer
                                                    : destination.hovered ? Qt.alpha(AppTheme.scheme.onSurface, 0.08)
                                                                          : "transparent"

                        AppIcon {
                            anchors.centerIn: parent
                            name: destination.iconName
                            color: destination.selected ? AppTheme.scheme.onSecondaryContainer
                                                        : AppTheme.scheme.onSurfaceVariant
                        }
                    }

                    Label {
                        Layout.fillWidth: true
                        text: destination.label
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        font.pixelSize: AppTheme.typeScale.labelMedium
                        font.weight: destination.selected ? Font.Bold : Font.Medium
                        color: destination.selected ? AppTheme.scheme.onSurface : AppTheme.scheme.onSurfaceVariant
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
