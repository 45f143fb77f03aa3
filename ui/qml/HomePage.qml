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
    readonly property HomePageTexts texts: controller.texts

    // Untyped, so that qmllint reads its colours as colours.
    readonly property var scheme: AppTheme.scheme

    property HomePageController controller: StartScreenState.home

    readonly property bool compact: Kit.isCompact(width)
    // qmllint disable type
    readonly property bool rightToLeft: Qt.application.layoutDirection === Qt.RightToLeft
    // qmllint enable type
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

    header: ToolBar {
        id: appBar

        visible: home.compact
        height: home.compact ? 56 : 0
        Material.elevation: 0
        background: GradientBand {
            pageWidth: home.width
            pageHeight: home.height
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0

            ToolButton {
                objectName: "menuButton"
                implicitWidth: 48
                implicitHeight: 48
                Layout.leftMargin: 4
                contentItem: AppIcon {
                    name: "menu"
                    color: home.scheme.onSurface
                }
                Accessible.name: home.texts.navigationBar
                ToolTip.text: home.texts.navigationBar
                ToolTip.visible: hovered
                ToolTip.delay: 500
                onClicked: drawer.open()
            }

            Label {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                text: home.controller.currentTabLabel
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 22
                color: home.scheme.onSurface
            }

            ToolButton {
                objectName: home.controller.serverDown ? "serverErrorButton" : "settingsButton"
                implicitWidth: 48
                implicitHeight: 48
                Layout.rightMargin: 4
                contentItem: AppIcon {
                    name: home.controller.serverDown ? "error" : "settings"
                    color: home.controller.serverDown ? home.scheme.error : home.scheme.onSurface
                }
                readonly property string tip: home.controller.serverDown ? home.texts.error : home.texts.settings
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
                offsetX: home.rightToLeft ? Math.max(0, home.width - sidePanel.width) : 0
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
                color: Qt.alpha(Kit.outlineVariantColor(AppTheme.scheme), 0.5)
            }
        }

        StackLayout {
            id: pages

            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: home.controller.currentTab

            Repeater {
                model: home.controller.tabs

                delegate: HomeTabPlaceholder {
                    id: tabPage

                    required property string label
                    required property string iconName

                    title: tabPage.label
                    icon: tabPage.iconName
                }
            }
        }
    }

    RoundButton {
        id: floatingButton

        objectName: "floatingButton"
        visible: home.controller.floatingAction.length > 0
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        radius: 16
        Material.elevation: 3
        Material.background: home.scheme.primaryContainer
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
            color: home.scheme.onPrimaryContainer
        }
        Accessible.name: home.controller.floatingTooltip
        ToolTip.text: home.controller.floatingTooltip
        ToolTip.visible: hovered
        ToolTip.delay: 500
        onClicked: home.controller.runFloatingAction()
    }

    Drawer {
        id: drawer

        edge: home.rightToLeft ? Qt.RightEdge : Qt.LeftEdge
        width: Math.min(300, home.width - 56)
        height: home.height
        interactive: home.compact
        background: Rectangle {
            color: home.scheme.surfaceContainer
        }

        HomeNavigationList {
            anchors.fill: parent
            drawer: true
        }
    }
}
