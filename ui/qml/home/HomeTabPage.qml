import QtQuick
import Vistrela

// One page of the home page's tabs: show (0), recent (1), devices (2), settings (3) and about (4), each
// its own page once the start screen has its controller, and a placeholder until then.
Item {
    id: tabPage

    required property int navigationIndex
    required property string label
    required property string iconName

    readonly property bool show: navigationIndex === 0 && StartScreenState.showTab !== null
    readonly property bool recent: navigationIndex === 1 && StartScreenState.home.recentTab !== null
    readonly property bool devices: navigationIndex === 2 && StartScreenState.devices !== null
    readonly property bool settings: navigationIndex === 3 && !!SettingsScreensState
    readonly property bool about: navigationIndex === 4 && !!SettingsScreensState

    HomeTabPlaceholder {
        anchors.fill: parent
        visible: !tabPage.show && !tabPage.recent && !tabPage.devices && !tabPage.settings && !tabPage.about
        title: tabPage.label
        icon: tabPage.iconName
    }

    Loader {
        anchors.fill: parent
        active: tabPage.show
        sourceComponent: Component {
            ShowTabPage {
                controller: StartScreenState.showTab
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: tabPage.recent
        sourceComponent: RecentTabPage {}
    }

    Loader {
        anchors.fill: parent
        active: tabPage.devices
        // The page reads the start screen's state and the window's width (the home page fills the window):
        // the linter of Qt 6.4 cannot follow an id into the component.
        sourceComponent: DevicesTabPage {
            controller: StartScreenState.devices
            wide: !Kit.isCompact(Window.width)
        }
    }

    Loader {
        anchors.fill: parent
        active: tabPage.settings
        sourceComponent: SettingsTabPage {
            controller: SettingsScreensState.settingsTab
        }
    }

    Loader {
        anchors.fill: parent
        active: tabPage.about
        sourceComponent: AboutTabPage {
            controller: SettingsScreensState.aboutTab
        }
    }
}
