import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vistrela

// A home tab pushed as a page of its own (settings and about in the compact layout), with its own bar
// and background.
Page {
    id: page

    property int pageId: 0
    property string iconName
    property string pageTitle
    // The tab's index: 3 settings, 4 about.
    property int tab: -1
    // The tab page's controller.
    property QtObject controller: null

    background: BackgroundGradient {}

    Loader {
        anchors.fill: parent
        sourceComponent: page.tab === 3 ? settingsPage : page.tab === 4 ? aboutPage : placeholderPage
    }

    Component {
        id: settingsPage

        SettingsTabPage {
            controller: page.controller as SettingsTabController
            standalone: true
            pageId: page.pageId
        }
    }
    Component {
        id: aboutPage

        AboutTabPage {
            controller: page.controller as AboutTabController
            standalone: true
            pageId: page.pageId
        }
    }
    Component {
        id: placeholderPage

        Page {
            background: null
            header: PageHeader {
                title: page.pageTitle
                trailing: PageCloseButton {
                    closeAction: () => Navigator.pages.popWithoutResult(page.pageId)
                }
            }

            HomeTabPlaceholder {
                anchors.fill: parent
                title: page.pageTitle
                icon: page.iconName
            }
        }
    }
}
