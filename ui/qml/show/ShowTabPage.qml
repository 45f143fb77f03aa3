import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The show tab: the working selection's card, then the nearby devices (favourites first), this
// computer, and the devices the filters hide behind "Show more". A tap on a tile pairs with the device
// or starts the show there; pulling the list down, or the refresh button, looks for devices again.
Item {
    id: page

    required property ShowTabController controller

    // The home page's wide layout, and the centred content column of at most 500 px.
    readonly property bool wide: !Kit.isCompact(Window.width)
    readonly property var column: Kit.contentInsets(width)
    readonly property var columnPadding: Kit.padding(column, 0, 16)
    readonly property bool roomy: wide || column.width >= 500
    readonly property real startPadding: roomy ? Math.max(0, columnPadding.left - 16) : 0
    readonly property real endPadding: roomy ? Math.max(0, columnPadding.right - 16) : 0
    readonly property real verticalPadding: wide ? AppTheme.spacing.small : 0
    // How far the list is pulled down before a release refreshes.
    readonly property real pullDistance: 80
    readonly property bool scanning: controller.scanning

    // A tile made by a list hands its taps to the controller with its key.
    function handTaps(tile: DeviceTile) {
        tile.tapped.connect(() => page.controller.selectShowTarget(tile.tileKey));
    }

    onScanningChanged: {
        if (!scanning)
            list.refreshing = false;
    }

    objectName: "showTabPage"

    BusyIndicator {
        anchors.centerIn: parent
        visible: !page.controller.loaded
        running: visible
    }

    Flickable {
        id: list

        // Pulled far enough while dragging; the refresh it asked for, while its scan runs.
        property bool pulled: false
        property bool refreshing: false

        objectName: "showTabList"
        anchors.fill: parent
        visible: page.controller.loaded
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * page.verticalPadding
        boundsBehavior: Flickable.DragOverBounds
        flickableDirection: Flickable.VerticalFlick
        ScrollBar.vertical: ScrollBar {}

        onVerticalOvershootChanged: {
            if (dragging && verticalOvershoot < -page.pullDistance)
                pulled = true;
        }
        onDraggingChanged: {
            if (!dragging && pulled) {
                pulled = false;
                refreshing = true;
                page.controller.refreshDevices();
            }
        }

        ColumnLayout {
            id: content

            x: page.LayoutMirroring.enabled ? page.endPadding : page.startPadding
            y: page.verticalPadding
            width: list.width - page.startPadding - page.endPadding
            spacing: 0

            SelectionPanel {
                Layout.fillWidth: true
                controller: page.controller.selection
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: AppTheme.spacing.large + AppTheme.spacing.small
                Layout.rightMargin: AppTheme.spacing.small
                spacing: 0

                Label {
                    Layout.fillWidth: true
                    text: DevicesTexts.nearby
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: AppTheme.typeScale.titleLarge
                    font.weight: Font.Medium
                    color: AppTheme.scheme.onSurface
                }
                ScanRefreshButton {
                    scanning: page.controller.scanning
                    onClicked: page.controller.refreshDevices()
                }
                DeviceTypeFilterButton {
                    entries: page.controller.typeFilter
                    onTypeToggled: typeIndex => page.controller.toggleDeviceType(typeIndex)
                }
            }

            // The placeholder comes and goes by fading and folding when tiles were shown, else at once.
            Item {
                id: placeholderSlot

                Layout.fillWidth: true
                Layout.preferredHeight: page.controller.showPlaceholder ? placeholder.implicitHeight + 12 : 0
                clip: true

                Behavior on Layout.preferredHeight {
                    enabled: page.controller.animatePlaceholder
                    NumberAnimation {
                        duration: 350
                    }
                }

                DevicePlaceholderTile {
                    id: placeholder

                    x: AppTheme.spacing.large
                    y: 6
                    width: placeholderSlot.width - 2 * AppTheme.spacing.large
                    scanning: page.controller.scanning
                    opacity: page.controller.showPlaceholder ? 1 : 0

                    Behavior on opacity {
                        enabled: page.controller.animatePlaceholder
                        NumberAnimation {
                            duration: 350
                        }
                    }
                }
            }

            Repeater {
                model: page.controller.visibleTiles

                delegate: DeviceTile {
                    Layout.fillWidth: true
                    Layout.leftMargin: AppTheme.spacing.large
                    Layout.rightMargin: AppTheme.spacing.large
                    Layout.topMargin: 6
                    Layout.bottomMargin: 6
                }
                onItemAdded: (index, item) => page.handTaps(item)
            }

            ToolButton {
                id: expandHidden

                objectName: "showHiddenDevicesButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: AppTheme.spacing.extraSmall
                padding: AppTheme.spacing.small
                contentItem: AppIcon {
                    name: "expand_more"
                    size: 24
                    color: AppTheme.onSurfaceVariantColor
                    rotation: page.controller.hiddenExpanded ? 180 : 0

                    Behavior on rotation {
                        NumberAnimation {
                            duration: 200
                        }
                    }
                }
                readonly property string tip: page.controller.hiddenExpanded ? CommonTexts.showLess
                                                                             : CommonTexts.showMore
                Accessible.name: tip
                LiveToolTip {
                    text: expandHidden.tip
                    shown: expandHidden.hovered
                }
                onClicked: {
                    page.controller.toggleHiddenSection();
                    if (page.controller.hiddenExpanded)
                        scrollToEnd.restart();
                }
            }

            Item {
                implicitHeight: 10
            }

            ColumnLayout {
                id: hiddenSection

                objectName: "hiddenDevicesSection"
                Layout.fillWidth: true
                visible: opacity > 0
                opacity: page.controller.hiddenExpanded ? 1 : 0
                spacing: 0

                Behavior on opacity {
                    NumberAnimation {
                        duration: 500
                    }
                }

                Repeater {
                    model: page.controller.hiddenTiles

                    delegate: DeviceTile {
                        Layout.fillWidth: true
                        Layout.leftMargin: AppTheme.spacing.large
                        Layout.rightMargin: AppTheme.spacing.large
                        Layout.topMargin: 6
                        Layout.bottomMargin: 6
                        opacity: 0.72
                    }
                    onItemAdded: (index, item) => page.handTaps(item)
                }

                Label {
                    Layout.fillWidth: true
                    Layout.leftMargin: AppTheme.spacing.extraLarge
                    Layout.rightMargin: AppTheme.spacing.extraLarge
                    Layout.topMargin: AppTheme.spacing.small
                    text: DevicesTexts.filteredHint
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: AppTheme.onSurfaceVariantColor
                }

                Item {
                    implicitHeight: 10
                }

                Button {
                    objectName: "needHelpButton"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.bottomMargin: AppTheme.spacing.large
                    flat: true
                    Material.foreground: AppTheme.scheme.primary
                    font.capitalization: Font.MixedCase
                    text: AboutTexts.needHelp
                    onClicked: page.controller.openGuide()
                }
            }
        }
    }

    // The pull's indicator, 40 px below the list's top edge, and spinning while the scan it asked for runs.
    BusyIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40 - height / 2
        width: 36
        height: 36
        visible: list.verticalOvershoot < -8 || (list.refreshing && page.scanning)
        opacity: list.refreshing ? 1 : Math.min(1, -list.verticalOvershoot / page.pullDistance)
        running: visible
    }

    // Opening the hidden section shows it: the list eases to its end.
    Timer {
        id: scrollToEnd

        interval: 350
        onTriggered: {
            const end = Math.max(0, list.contentHeight - list.height);
            if (end > list.contentY) {
                toEnd.to = end;
                toEnd.restart();
            }
        }
    }
    NumberAnimation {
        id: toEnd

        target: list
        property: "contentY"
        duration: 1000
        easing.type: Easing.Bezier
        easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
    }
}
