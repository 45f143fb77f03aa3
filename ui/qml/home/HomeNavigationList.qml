import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// The home page's navigation entries: in the drawer (with the product's name as its header) or in the
// wide layout's side panel (with the server warning's entry while the server is down).
Flickable {
    id: list

    property HomePageController controller: StartScreenState.home
    property bool drawer: false

    contentHeight: column.implicitHeight
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ColumnLayout {
        id: column

        width: list.width
        spacing: 0

        Label {
            visible: list.drawer
            Layout.fillWidth: true
            Layout.leftMargin: 28
            Layout.rightMargin: 28
            Layout.topMargin: AppTheme.spacing.extraLarge
            Layout.bottomMargin: AppTheme.spacing.large
            // The product's name, the same in every language.
            text: "Vistrela"
            // At the start side of the reading direction, although the name is in Latin script.
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
            font.pixelSize: AppTheme.typeScale.headlineSmall
            color: AppTheme.scheme.onSurface
        }

        Item {
            visible: !list.drawer
            implicitHeight: AppTheme.spacing.medium
        }

        // A delegate reaches the view by its id, which qmllint 6.4 cannot follow into the delegate.
        // qmllint disable unqualified
        Repeater {
            // The drawer leaves out the server warning's entry.
            model: list.drawer ? list.controller.tabs : list.controller.navigationEntries

            delegate: ColumnLayout {
                id: entry

                required property int navigationIndex
                required property string label
                required property string iconName
                required property bool warning
                required property bool dividerBefore

                Layout.fillWidth: true
                spacing: 0

                HomeNavigationDivider {
                    visible: entry.dividerBefore
                }

                HomeNavigationEntry {
                    objectName: entry.warning ? "errorEntry" : ""
                    Layout.fillWidth: true
                    label: entry.label
                    iconName: entry.iconName
                    warning: entry.warning
                    selected: list.controller.currentTab === entry.navigationIndex
                    onClicked: list.controller.chooseNavigationEntry(entry.navigationIndex, list.drawer)
                }
            }
        }
        // qmllint enable unqualified
    }
}
