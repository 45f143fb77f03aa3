import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// The home page's navigation entries: in the drawer (with the product's name as its header) or in the
// wide layout's side panel (with the server warning's entry while the server is down).
Flickable {
    id: list
    readonly property var texts: controller.texts

    property HomePageController controller: StartScreenState.home
    property bool drawer: false

    readonly property HomeTabIcons icons: HomeTabIcons {}
    // The server warning's entry follows the five tabs.
    readonly property int errorEntryIndex: 5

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
            model: 5

            delegate: ColumnLayout {
                id: entry

                required property int index

                Layout.fillWidth: true
                spacing: 0

                HomeNavigationDivider {
                    visible: entry.index === 3
                }

                HomeNavigationEntry {
                    Layout.fillWidth: true
                    label: list.controller.tabLabels[entry.index] ?? ""
                    iconName: list.icons.icon(entry.index)
                    selected: list.controller.currentTab === entry.index
                    onClicked: list.controller.chooseNavigationEntry(entry.index, list.drawer)
                }
            }
        }
        // qmllint enable unqualified

        HomeNavigationDivider {
            visible: !list.drawer && list.controller.serverDown
        }

        HomeNavigationEntry {
            objectName: "errorEntry"
            visible: !list.drawer && list.controller.serverDown
            Layout.fillWidth: true
            label: list.texts.error ?? ""
            iconName: "error"
            selected: false
            foreground: AppTheme.scheme.error
            onClicked: list.controller.chooseNavigationEntry(list.errorEntryIndex, false)
        }
    }
}
