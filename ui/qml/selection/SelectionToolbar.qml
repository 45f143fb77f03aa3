import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// The card's bottom row: the strip while collapsed (the whole row then opens the card), the "+n more"
// link while the open view leaves photos out, and the Add and Clear buttons.
Item {
    id: toolbar

    required property SelectionPanelController controller

    objectName: "selectionToolbar"
    implicitHeight: row.implicitHeight + 4 + 8

    CardTapTarget {
        anchors.fill: parent
        radius: 16
        visible: !toolbar.controller.expanded
        Accessible.name: CommonTexts.showMore
        onClicked: toolbar.controller.setExpanded(true)
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: AppTheme.spacing.large
        anchors.rightMargin: AppTheme.spacing.small
        anchors.topMargin: 4
        anchors.bottomMargin: 8
        spacing: 0

        Item {
            id: flexible

            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: 40

            onWidthChanged: toolbar.controller.stripWidth = width
            Component.onCompleted: toolbar.controller.stripWidth = width

            SelectionStrip {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                visible: !toolbar.controller.expanded
                controller: toolbar.controller
            }

            Label {
                objectName: "selectionMoreLink"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: toolbar.controller.expanded && toolbar.controller.hiddenCount > 0
                text: toolbar.controller.moreLink
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.weight: Font.Bold
                color: AppTheme.scheme.primary

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
                TapHandler {
                    onTapped: toolbar.controller.showMoreRows()
                }
            }
        }

        Button {
            objectName: "selectionAddButton"
            flat: true
            font.capitalization: Font.MixedCase
            icon.source: ""
            contentItem: Row {
                spacing: AppTheme.spacing.small

                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "add"
                    size: 18
                    color: AppTheme.scheme.primary
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: CommonTexts.add
                    textFormat: Text.PlainText
                    font.pixelSize: AppTheme.typeScale.labelLarge
                    font.weight: Font.Medium
                    color: AppTheme.scheme.primary
                }
            }
            Accessible.name: CommonTexts.add
            onClicked: toolbar.controller.add()
        }

        Button {
            objectName: "selectionClearButton"
            flat: true
            font.capitalization: Font.MixedCase
            contentItem: Row {
                spacing: AppTheme.spacing.small

                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "clear"
                    size: 18
                    color: AppTheme.scheme.error
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: CommonTexts.clear
                    textFormat: Text.PlainText
                    font.pixelSize: AppTheme.typeScale.labelLarge
                    font.weight: Font.Medium
                    color: AppTheme.scheme.error
                }
            }
            Accessible.name: CommonTexts.clear
            onClicked: toolbar.controller.clear()
        }
    }
}
