import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The device-type filter: a menu of the types with a box each, checked while the type is listed. A tap
// on an entry switches the type and leaves the menu open.
ToolButton {
    id: button

    // The filter's entries (ShowTabController.typeFilter).
    property var entries

    // A tap on the entry of the type with this index.
    signal typeToggled(int typeIndex)

    objectName: "deviceTypeFilterButton"
    implicitWidth: AppTheme.sizes.touchTarget
    implicitHeight: AppTheme.sizes.touchTarget
    contentItem: AppIcon {
        name: "filter_list"
        color: AppTheme.scheme.onSurface
    }
    Accessible.name: DevicesTexts.filter
    ToolTip.text: DevicesTexts.filter
    ToolTip.visible: hovered && !menu.visible
    ToolTip.delay: 500
    onClicked: menu.open()

    Popup {
        id: menu

        objectName: "deviceTypeFilterMenu"
        // Under the button, its end edges aligned with the button's.
        x: button.mirrored ? 0 : button.width - width
        y: button.height
        padding: 0
        topPadding: AppTheme.spacing.small
        bottomPadding: AppTheme.spacing.small
        Material.elevation: 8

        ColumnLayout {
            // The popup lies in the window's overlay, outside the root view's mirroring.
            LayoutMirroring.enabled: Application.layoutDirection === Qt.RightToLeft
            LayoutMirroring.childrenInherit: true
            spacing: 0

            Repeater {
                model: button.entries

                delegate: ColumnLayout {
                    id: entry

                    required property int typeIndex
                    required property string label
                    required property bool shown
                    required property bool dividerBefore
                    // The menu's button, handed over as the entry is made.
                    property DeviceTypeFilterButton owner: null

                    Layout.fillWidth: true
                    spacing: 0

                    Rectangle {
                        visible: entry.dividerBefore
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        Layout.bottomMargin: 7
                        implicitHeight: 1
                        color: AppTheme.outlineVariantColor
                    }

                    ItemDelegate {
                        objectName: "deviceTypeFilterEntry"
                        Layout.fillWidth: true
                        implicitHeight: 48
                        leftPadding: AppTheme.spacing.large
                        rightPadding: AppTheme.spacing.extraLarge
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: entry.label
                        Accessible.checked: entry.shown
                        contentItem: RowLayout {
                            spacing: AppTheme.spacing.medium

                            AppIcon {
                                name: entry.shown ? "check_box" : "check_box_outline_blank"
                                color: entry.shown ? AppTheme.scheme.primary : AppTheme.onSurfaceVariantColor
                            }
                            Label {
                                Layout.fillWidth: true
                                text: entry.label
                                textFormat: Text.PlainText
                                font.pixelSize: AppTheme.typeScale.bodyLarge
                                color: AppTheme.scheme.onSurface
                            }
                        }
                        onClicked: {
                            if (entry.owner)
                                entry.owner.typeToggled(entry.typeIndex);
                        }
                    }
                }
                onItemAdded: (index, item) => {
                    item.owner = button;
                }
            }
        }
    }
}
