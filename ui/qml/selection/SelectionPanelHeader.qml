import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// The card's header: one target that opens and closes the card, with the arrow, the count and, while
// open, the button that switches between the list and the grid.
Item {
    id: header

    required property SelectionPanelController controller

    implicitHeight: Math.max(AppTheme.sizes.touchTarget + 8, titleLabel.implicitHeight + 16)

    CardTapTarget {
        objectName: "selectionPanelHeader"
        anchors.fill: parent
        radius: 16
        Accessible.name: header.controller.title
        onClicked: header.controller.toggleExpanded()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.leftMargin: AppTheme.spacing.small
            implicitWidth: 40
            implicitHeight: 40

            AppIcon {
                anchors.centerIn: parent
                name: "expand_more"
                size: 24
                color: AppTheme.onSurfaceVariantColor
                rotation: header.controller.expanded ? 180 : 0

                Behavior on rotation {
                    NumberAnimation {
                        duration: 200
                    }
                }
            }
            HoverHandler {
                id: arrowHover
            }
            LiveToolTip {
                text: header.controller.expanded ? CommonTexts.showLess : CommonTexts.showMore
                shown: arrowHover.hovered
            }
        }

        Label {
            id: titleLabel

            objectName: "selectionPanelTitle"
            Layout.fillWidth: true
            text: header.controller.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: AppTheme.typeScale.bodyExtraLarge
            font.weight: Font.Medium
            color: AppTheme.scheme.onSurface
        }

        Item {
            Layout.rightMargin: AppTheme.spacing.small
            implicitWidth: 48
            implicitHeight: 48

            ToolButton {
                id: viewToggle

                objectName: "selectionViewToggle"
                anchors.fill: parent
                opacity: header.controller.expanded ? 1 : 0
                visible: opacity > 0
                contentItem: AppIcon {
                    name: header.controller.gridView ? "view_list" : "grid_view"
                    mirrored: header.controller.gridView && viewToggle.mirrored
                    color: AppTheme.onSurfaceVariantColor
                }
                readonly property string tip: header.controller.gridView ? GalleryTexts.listView
                                                                         : GalleryTexts.gridView
                Accessible.name: tip
                LiveToolTip {
                    text: viewToggle.tip
                    shown: viewToggle.hovered
                }
                onClicked: header.controller.toggleGridView()

                Behavior on opacity {
                    NumberAnimation {
                        duration: 350
                    }
                }
            }
        }
    }
}
