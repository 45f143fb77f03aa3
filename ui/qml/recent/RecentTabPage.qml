import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// The recent tab: the filter chips with "Select", the grid of album cards (or, with none, a word that
// there are none yet), and the selection toolbar floating over them. A spinner until the library is read.
Item {
    id: page

    // The home page hands the page its controller and zoom.
    property RecentTabPageController controller: StartScreenState.home.recentTab
    // 1 takes a column off the grid.
    property int zoom: StartScreenState.home.recentZoom
    // The wide layout (a window of 700 logical pixels or more) keeps more room below the grid.
    readonly property bool wide: !Kit.isCompact(Window.width)

    readonly property int columns: controller.gridColumns(width, zoom)

    objectName: "recentTabPage"

    BusyIndicator {
        anchors.centerIn: parent
        visible: !page.controller.loaded
        running: visible
    }

    ColumnLayout {
        anchors.fill: parent
        visible: page.controller.loaded
        spacing: 0

        ListView {
            id: chipRow

            objectName: "recentChipRow"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.topMargin: 8
            Layout.rightMargin: 10
            Layout.bottomMargin: 8
            Layout.preferredHeight: 40
            orientation: ListView.Horizontal
            spacing: 6
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: page.controller.chips

            delegate: RecentTargetChip {
                required property int chipIndex
                required property string label
                required iconName
                required selected

                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                objectName: "recentChip"
                text: label
                onClicked: StartScreenState.home.recentTab.pickChip(chipIndex)
            }

            // The chip row's last entry.
            footer: Button {
                readonly property RecentTabPageController controller: StartScreenState.home.recentTab

                objectName: "recentSelectButton"
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                flat: true
                font.capitalization: Font.MixedCase
                text: CommonTexts.select
                enabled: !controller.selectionMode && controller.shownCount > 0
                opacity: enabled ? 1 : 0

                Behavior on opacity {
                    NumberAnimation {
                        duration: 350
                    }
                }
                onClicked: controller.enterSelectionMode()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            GridView {
                id: grid

                objectName: "recentGrid"
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                visible: page.controller.shownCount > 0
                clip: true
                // Only the cards in view are made, and only they check their photos.
                cacheBuffer: 0
                bottomMargin: page.wide ? 16 : 8
                cellWidth: width / page.columns
                cellHeight: cellWidth / 0.83
                boundsBehavior: Flickable.StopAtBounds
                model: page.controller.albums

                delegate: RecentAlbumCard {}

                ScrollBar.vertical: ScrollBar {}
            }

            ColumnLayout {
                objectName: "recentEmpty"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 360)
                visible: page.controller.shownCount === 0
                spacing: 8

                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "history"
                    size: 128
                    color: AppTheme.outlineVariantColor
                }
                Label {
                    Layout.fillWidth: true
                    text: RecentTexts.empty
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: AppTheme.typeScale.bodyLarge
                    color: AppTheme.outlineVariantColor
                }
            }
        }
    }

    RecentSelectionToolbar {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(parent.width - 32, 500)
        controller: page.controller
    }
}
