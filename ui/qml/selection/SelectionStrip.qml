import QtQuick
import QtQuick.Controls
import Vistrela

// The collapsed card's one line of 32 px thumbnails; when they do not all fit, the last slot says how
// many more there are.
Row {
    id: strip

    required property SelectionPanelController controller

    objectName: "selectionStrip"
    spacing: 8

    Repeater {
        model: strip.controller.stripItems

        delegate: GalleryItemImage {
            id: thumbnail

            required itemKey
            required property string displayName

            heroTag: Kit.selectionHeroTag(thumbnail.itemKey)
            width: 32
            height: 32
            edge: 32
            fit: Image.PreserveAspectFit
            shadow: true

            HoverHandler {
                id: hover
            }
            ToolTip.text: thumbnail.displayName
            ToolTip.visible: hover.hovered
            ToolTip.delay: 500
        }
    }

    AppIcon {
        objectName: "selectionStripMore"
        visible: strip.controller.stripOverflow
        width: 32
        height: 32
        name: "more_horiz"
        size: 28
        color: AppTheme.outlineVariantColor

        HoverHandler {
            id: moreHover
        }
        ToolTip.text: strip.controller.stripMore
        ToolTip.visible: moreHover.hovered
        ToolTip.delay: 500
    }
}
