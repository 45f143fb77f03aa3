import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vistrela

// A home tab pushed as a page of its own (settings and about in the compact layout): the tab's page with
// its own bar and background, or the tab's placeholder while the tab has no page.
Page {
    id: page

    property int pageId: 0
    property string iconName
    property string pageTitle
    // The tab's index: 3 settings, 4 about.
    property int tab: -1
    // The tab page's controller, given with `tab`.
    property QtObject controller: null

    background: BackgroundGradient {}

    header: PageHeader {
        visible: !tabPage.item
        height: visible ? implicitHeight : 0
        title: page.pageTitle
        trailing: PageCloseButton {
            closeAction: () => Navigator.pages.popWithoutResult(page.pageId)
        }
    }

    HomeTabPlaceholder {
        anchors.fill: parent
        visible: !tabPage.item
        title: page.pageTitle
        icon: page.iconName
    }

    Loader {
        id: tabPage

        anchors.fill: parent
        // Made from its file with the page's properties: qmllint 6.4 cannot follow the page's id into an
        // inline component.
        Component.onCompleted: {
            const shown = {
                "controller": page.controller,
                "standalone": true,
                "pageId": page.pageId
            };
            if (page.tab === 3)
                setSource("SettingsTabPage.qml", shown);
            else if (page.tab === 4)
                setSource("AboutTabPage.qml", shown);
        }
    }
}
