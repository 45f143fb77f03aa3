import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Vistrela

// The floating bar of the recent tab's selection mode: cancel, the number selected, open in show, pin or
// unpin, delete, and a menu that selects all or inverts the selection. It fades and slides in and out;
// while hidden it takes no pointer, and the number keeps its last value as it goes.
Item {
    id: toolbar

    required property RecentTabPageController controller
    readonly property bool shown: controller.selectionMode
    readonly property bool anySelected: controller.selectedCount > 0

    // Taken over only while shown.
    property int count: 0

    function takeCount() {
        if (toolbar.shown)
            toolbar.count = toolbar.controller.selectedCount;
    }

    objectName: "recentSelectionToolbar"
    implicitHeight: 56
    enabled: shown
    opacity: shown ? 1 : 0
    visible: opacity > 0

    Component.onCompleted: takeCount()
    onShownChanged: takeCount()

    Connections {
        target: toolbar.controller

        function onChanged() {
            toolbar.takeCount();
        }
    }

    transform: Translate {
        y: toolbar.shown ? 0 : 0.3 * toolbar.height

        Behavior on y {
            NumberAnimation {
                duration: 350
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
            }
        }
    }

    Behavior on opacity {
        NumberAnimation {
            duration: 350
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: AppTheme.scheme.surfaceContainerHigh
        layer.enabled: true
        layer.effect: ElevationEffect {
            elevation: 6
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 0

        RecentToolbarButton {
            objectName: "recentSelectionCancel"
            iconName: "close"
            tip: CommonTexts.cancel
            onClicked: toolbar.controller.leaveSelectionMode()
        }
        Label {
            objectName: "recentSelectionCount"
            Layout.fillWidth: true
            Layout.leftMargin: 4
            text: String(toolbar.count)
            textFormat: Text.PlainText
            font.pixelSize: AppTheme.typeScale.titleLarge
            color: AppTheme.scheme.onSurface
        }
        RecentToolbarButton {
            objectName: "recentSelectionOpen"
            iconName: "slideshow"
            tip: RecentTexts.openInShow
            enabled: toolbar.anySelected
            onClicked: toolbar.controller.openSelection()
        }
        RecentToolbarButton {
            objectName: "recentSelectionPin"
            tip: toolbar.controller.allSelectedPinned ? RecentTexts.unpin : RecentTexts.pin
            enabled: toolbar.anySelected
            contentItem: Item {
                PinIcon {
                    anchors.centerIn: parent
                    struck: toolbar.controller.allSelectedPinned
                    color: AppTheme.scheme.onSurface
                    opacity: toolbar.anySelected ? 1 : 0.38
                }
            }
            onClicked: toolbar.controller.pinSelection()
        }
        RecentToolbarButton {
            objectName: "recentSelectionDelete"
            iconName: "delete"
            tip: CommonTexts.delete_
            enabled: toolbar.anySelected
            onClicked: toolbar.controller.deleteSelection()
        }
        RecentToolbarButton {
            id: menuButton

            objectName: "recentSelectionMenu"
            iconName: "more_vert"
            tip: HomeTexts.menu
            tipHidden: selectionMenu.visible
            onClicked: selectionMenu.open()

            // Opens upwards, above the bar.
            ThemedMenu {
                id: selectionMenu

                objectName: "recentSelectionMenuPopup"
                y: -height
                x: toolbar.LayoutMirroring.enabled ? 0 : menuButton.width - width

                RecentMenuEntry {
                    objectName: "recentSelectAll"
                    text: RecentTexts.selectAll
                    enabled: toolbar.controller.selectedCount < toolbar.controller.shownCount
                    onTriggered: toolbar.controller.selectAll()
                }
                RecentMenuEntry {
                    objectName: "recentInvertSelection"
                    text: RecentTexts.invertSelection
                    onTriggered: toolbar.controller.invertSelection()
                }
            }
        }
    }
}
