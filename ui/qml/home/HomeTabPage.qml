import QtQuick
import Vistrela

// One page of the home page's tabs: the show tab's own page for the first tab, and for the tabs still
// to come their placeholder.
Item {
    id: tabPage

    required property int navigationIndex
    required property string label
    required property string iconName

    HomeTabPlaceholder {
        anchors.fill: parent
        visible: !showTab.active
        title: tabPage.label
        icon: tabPage.iconName
    }

    Loader {
        id: showTab

        anchors.fill: parent
        active: tabPage.navigationIndex === 0 && StartScreenState.showTab !== null
        sourceComponent: Component {
            ShowTabPage {
                controller: StartScreenState.showTab
            }
        }
    }
}
