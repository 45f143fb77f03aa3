import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vistrela

// A home tab pushed as a page of its own (settings and about in the compact layout).
Page {
    id: page

    property int pageId: 0
    property string iconName
    property string pageTitle

    background: BackgroundGradient {}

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
