import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The home page: the five tabs, in the compact layout (app bar, drawer, bottom bar) below 700 logical
// pixels of width, else in the wide layout (side panel). Each tab shows its page; the floating button
// belongs to the tab.
Page {
    id: home

    property HomePageController controller: StartScreenState.home

    readonly property bool compact: Kit.isCompact(width)
    readonly property real sidePanelWidth: 220

    onCompactChanged: controller.compact = compact
    Component.onCompleted: controller.compact = compact

    background: BackgroundGradient {}

    Connections {
        target: home.controller

        function onDrawerCloseRequested() {
            drawer.close();
        }
    }

    header: PageHeader {
        id: appBar

        visible: home.compact
        height: home.compact ? AppTheme.sizes.appBarHeight : 0

        leading: ToolButton {
            objectName: "menuButton"
            implicitWidth: AppTheme.sizes.touchTarget
            implicitHeight: AppTheme.sizes.touchTarget
            Layout.leftMargin: AppTheme.spacing.extraSmall
            contentItem: AppIcon {
                name: "menu"
                color: AppTheme.scheme.onSurface
            }
            Accessible.name: HomeTexts.navigationBar
            ToolTip.text: HomeTexts.navigationBar
            ToolTip.visible: hovered
            ToolTip.delay: 500
            onClicked: drawer.open()
        }
        title: home.controller.currentTabLabel
        trailing: ToolButton {
            objectName: home.controller.serverDown ? "serverErrorButton" : "settingsButton"
            implicitWidth: AppTheme.sizes.touchTarget
            implicitHeight: AppTheme.sizes.touchTarget
            contentItem: AppIcon {
                name: home.controller.serverDown ? "error" : "settings"
                color: home.controller.serverDown ? AppTheme.scheme.error : AppTheme.scheme.onSurface
            }
            readonly property string tip: home.controller.serverDown ? CommonTexts.error : HomeTexts.settingsTab
            Accessible.name: tip
            ToolTip.text: tip
            ToolTip.visible: hovered
            ToolTip.delay: 500
            onClicked: {
                if (home.controller.serverDown)
                    home.controller.openServerErrorNotice();
                else
                    home.controller.openSettingsPage();
            }
        }
    }

    footer: HomeBottomNavigation {
        visible: home.compact
        height: home.compact ? implicitHeight : 0
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            id: sidePanel

            visible: !home.compact
            Layout.fillHeight: true
            Layout.preferredWidth: home.sidePanelWidth

            GradientBand {
                anchors.fill: parent
                pageWidth: home.width
                pageHeight: home.height
                offsetX: home.mirrored ? Math.max(0, home.width - sidePanel.width) : 0
            }

            HomeNavigationList {
                anchors.fill: parent
                drawer: false
            }

            // The panel's end edge.
            Rectangle {
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                width: 1
                color: Qt.alpha(AppTheme.outlineVariantColor, 0.5)
            }
        }

        StackLayout {
            id: pages

            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: home.controller.currentTab

            Repeater {
                model: home.controller.tabs

                delegate: HomeTabPage {}
            }
        }
    }

    RoundButton {
        id: floatingButton

        objectName: "floatingButton"
        visible: home.controller.floatingAction.length > 0
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: AppTheme.spacing.large
        width: 56
        height: 56
        radius: 16
        Material.elevation: 3
        Material.background: AppTheme.scheme.primaryContainer
        contentItem: AppIcon {
            name: {
                switch (home.controller.floatingAction) {
                case "quickOptions":
                    return "tune";
                case "zoomIn":
                    return "zoom_in";
                case "zoomOut":
                    return "zoom_out";
                default:
                    return "add";
                }
            }
            color: AppTheme.scheme.onPrimaryContainer
        }
        Accessible.name: home.controller.floatingTooltip
        ToolTip.text: home.controller.floatingTooltip
        ToolTip.visible: hovered
        ToolTip.delay: 500
        onClicked: home.controller.runFloatingAction()
    }

    Drawer {
        id: drawer

        objectName: "drawer"
        edge: home.mirrored ? Qt.RightEdge : Qt.LeftEdge
        width: Math.min(300, home.width - 56)
        height: home.height
        interactive: home.compact
        background: Rectangle {
            color: AppTheme.scheme.surfaceContainer
        }

        HomeNavigationList {
            anchors.fill: parent
            // The drawer lives in the window's overlay, outside the root view's mirroring.
            LayoutMirroring.enabled: home.mirrored
            LayoutMirroring.childrenInherit: true
            drawer: true
        }
    }
}
