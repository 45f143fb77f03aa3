import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The settings tab: five sections of entries, each showing its value and changing it. Inside the home
// page's tab area it is only the scrolling sections; pushed as a page of its own (standalone) it has its
// own bar with the back button and the page background.
Page {
    id: page

    required property SettingsTabController controller
    property bool standalone: false
    // The page's id on the stack, when standalone.
    property int pageId: 0

    readonly property var insets: Kit.contentInsets(width)
    readonly property var edges: standalone ? Kit.padding(insets, AppTheme.spacing.large, 0, 0, AppTheme.spacing.small)
                                            : Kit.padding(insets, 0, AppTheme.spacing.large, AppTheme.spacing.large,
                                                          AppTheme.spacing.small)

    objectName: "settingsTabPage"
    background: Item {
        BackgroundGradient {
            anchors.fill: parent
            visible: page.standalone
        }
    }

    header: PageHeader {
        visible: page.standalone
        height: page.standalone ? AppTheme.sizes.appBarHeight : 0
        title: HomeTexts.settingsTab
        leading: ToolButton {
            objectName: "backButton"
            implicitWidth: AppTheme.sizes.touchTarget
            implicitHeight: AppTheme.sizes.touchTarget
            Layout.leftMargin: AppTheme.spacing.extraSmall
            contentItem: AppIcon {
                name: "arrow_back"
                mirrored: page.mirrored
                color: AppTheme.scheme.onSurface
            }
            Accessible.name: CommonTexts.close
            ToolTip.text: CommonTexts.close
            ToolTip.visible: hovered
            ToolTip.delay: 500
            onClicked: Navigator.pages.popWithoutResult(page.pageId)
        }
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: sections.implicitHeight + page.edges.top + page.edges.bottom
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: sections

            x: page.edges.left
            y: page.edges.top
            width: scroller.width - page.edges.left - page.edges.right
            spacing: 0

            SettingsSection {
                title: SettingsTexts.slideshowSection

                SettingsListRow {
                    objectName: "intervalRow"
                    iconName: "timer"
                    title: SlideshowTexts.interval
                    subtitle: page.controller.intervalText
                    onClicked: page.controller.chooseInterval()
                }
                SettingsListRow {
                    objectName: "transitionRow"
                    iconName: "animation"
                    title: SlideshowTexts.transition
                    subtitle: page.controller.transitionText
                    onClicked: page.controller.chooseTransition()
                }
                SettingsSwitchTile {
                    iconName: "repeat"
                    title: SlideshowTexts.loop
                    settings: page.controller.settings
                    key: "slideshow_loop"
                }
                SettingsSwitchTile {
                    iconName: "shuffle"
                    title: SlideshowTexts.shuffle
                    settings: page.controller.settings
                    key: "slideshow_shuffle"
                }
                SettingsSwitchTile {
                    iconName: "fullscreen"
                    title: SlideshowTexts.fullscreen
                    settings: page.controller.settings
                    key: "slideshow_fullscreen"
                }
                SettingsSwitchTile {
                    iconName: "play_arrow"
                    title: SlideshowTexts.autoplay
                    settings: page.controller.settings
                    key: "slideshow_autoplay"
                }
            }

            SettingsSection {
                title: HomeTexts.recentTab

                SettingsSwitchTile {
                    iconName: "save"
                    title: SettingsTexts.saveToRecent
                    settings: page.controller.settings
                    key: "save_to_recent"
                }
                SettingsListRow {
                    objectName: "recentLimitRow"
                    iconName: "format_list_numbered"
                    title: SettingsTexts.maxUnpinnedAlbums
                    subtitle: page.controller.recentMaxEntriesText
                    onClicked: page.controller.editRecentLimit()
                }
                SettingsListRow {
                    objectName: "clearRecentsRow"
                    iconName: "delete_sweep"
                    title: RecentTexts.clearUnpinned
                    tint: AppTheme.scheme.error
                    enabled: page.controller.canClearRecents
                    onClicked: page.controller.clearUnpinnedAlbums()
                }
            }

            SettingsSection {
                title: SettingsTexts.networkSection

                SettingsListRow {
                    objectName: "deviceNameRow"
                    iconName: "badge"
                    title: DevicesTexts.deviceName
                    subtitle: page.controller.deviceName
                    onClicked: page.controller.editDeviceName()
                }
                SettingsListRow {
                    objectName: "networkRow"
                    iconName: "lan"
                    title: NetworkTexts.title
                    subtitle: page.controller.portText
                    onClicked: page.controller.editNetworkSettings()
                }
                SettingsSwitchTile {
                    iconName: "visibility_off"
                    title: SettingsTexts.hideUnpaired
                    settings: page.controller.settings
                    key: "hide_unpaired"
                }
                SettingsSwitchTile {
                    iconName: "block"
                    title: SettingsTexts.blockUnpaired
                    settings: page.controller.settings
                    key: "block_unpaired"
                }
                SettingsListRow {
                    objectName: "networkLogRow"
                    iconName: "article"
                    title: SettingsTexts.networkLog
                    onClicked: page.controller.openNetworkLog()
                }
            }

            SettingsSection {
                title: SettingsTexts.colorsSection

                SettingsListRow {
                    objectName: "languageRow"
                    iconName: "translate"
                    title: SettingsTexts.language
                    subtitle: page.controller.languageText
                    onClicked: page.controller.chooseLanguage()
                }
                ThemeModeSelector {
                    objectName: "themeRow"
                    mode: page.controller.themeMode
                    subtitle: page.controller.themeModeText
                    onChosen: mode => page.controller.selectThemeMode(mode)
                    onCycled: page.controller.cycleThemeMode()
                }
                SettingsListRow {
                    objectName: "accentRow"
                    iconName: "palette"
                    title: SettingsTexts.accentColor
                    subtitle: page.controller.accentText
                    onClicked: page.controller.chooseAccentColor()

                    Rectangle {
                        implicitWidth: 48
                        implicitHeight: 48
                        radius: 24
                        color: page.controller.accentSwatch
                        border.width: 1
                        border.color: AppTheme.outlineVariantColor
                    }
                }
            }

            SettingsSection {
                title: SettingsTexts.applicationSection

                SettingsSwitchTile {
                    objectName: "autostartRow"
                    visible: page.controller.desktop
                    iconName: "power_settings_new"
                    title: SettingsTexts.autostart
                    settings: page.controller.settings
                    key: "autostart"
                    // The login entry follows the setting through the controller.
                    storesValue: false
                    onChangedTo: value => page.controller.setAutostart(value)
                }
                SettingsSwitchTile {
                    visible: page.controller.desktop
                    iconName: "move_to_inbox"
                    title: SettingsTexts.closeToTray
                    settings: page.controller.settings
                    key: "close_to_tray"
                }
                SettingsListRow {
                    objectName: "welcomeRow"
                    iconName: "start"
                    mirrorIcon: page.mirrored
                    title: SettingsTexts.showWelcome
                    onClicked: page.controller.showWelcomeAgain()
                }
                SettingsListRow {
                    iconName: "feedback"
                    title: AboutTexts.sendFeedback
                    onClicked: page.controller.sendFeedback()
                }
                SettingsListRow {
                    iconName: "home"
                    title: AboutTexts.homepage
                    onClicked: page.controller.openHomepage()
                }
            }
        }
    }
}
