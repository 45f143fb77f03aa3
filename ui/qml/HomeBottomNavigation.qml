import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// The compact layout's bottom bar: show, recent and devices. Settings and about are pages of their own
// there, so the bar marks show while one of them is the tab.
Item {
    id: bar

    property HomePageController controller: StartScreenState.home

    readonly property HomeTabIcons icons: HomeTabIcons {}

    implicitHeight: 80

    RowLayout {
        anchors.fill: parent
        spacing: AppTheme.spacing.small

        // A delegate reaches the view by its id, which qmllint 6.4 cannot follow into the delegate.
        // qmllint disable unqualified
        Repeater {
            model: 3

            delegate: AbstractButton {
                id: destination

                required property int index
                readonly property bool selected: bar.controller.bottomIndex === index

                Layout.fillWidth: true
                Layout.fillHeight: true
                Accessible.name: bar.controller.tabLabels[index] ?? ""
                onClicked: bar.controller.selectHomeTab(index)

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
                            name: bar.icons.icon(destination.index)
                            color: destination.selected ? AppTheme.scheme.onSecondaryContainer
                                                        : AppTheme.scheme.onSurfaceVariant
                        }
                    }

                    Label {
                        Layout.fillWidth: true
                        text: bar.controller.tabLabels[destination.index] ?? ""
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
