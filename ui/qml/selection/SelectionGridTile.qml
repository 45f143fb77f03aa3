import QtQuick
import QtQuick.Controls
import Vistrela

// One cell of the open card's grid: the photo filling a card, tinted while a dragged photo hovers over
// it, with a round remove button at its top end corner. A tap opens the preview.
PhotoCard {
    id: tile

    required property string itemKey
    property bool highlighted: false
    // The photo itself, for where the preview grows from.
    readonly property alias picture: image

    signal removeRequested

    objectName: "selectionGridTile"

    GalleryItemImage {
        id: image

        anchors.fill: parent
        itemKey: tile.itemKey
        heroTag: Kit.selectionHeroTag(tile.itemKey)
        edge: 256
        fit: Image.PreserveAspectCrop
        // The card's own surface is the box it lies on until the photo is there.
        backgroundColor: "transparent"
        cornerRadius: 16
    }

    Rectangle {
        anchors.fill: parent
        visible: tile.highlighted
        radius: 16
        color: Qt.alpha(AppTheme.primaryContainerColor, 0.5)
    }

    RoundButton {
        objectName: "selectionGridRemoveButton"
        z: 2
        parent: tile
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        width: 24
        height: 24
        padding: 0
        flat: true
        contentItem: AppIcon {
            name: "cancel"
            size: 24
            color: AppTheme.scheme.onSecondary
        }
        background: Rectangle {
            radius: 12
            color: AppTheme.scheme.secondary
        }
        Accessible.name: CommonTexts.delete_
        ToolTip.text: CommonTexts.delete_
        ToolTip.visible: hovered
        ToolTip.delay: 500
        onClicked: tile.removeRequested()
    }
}
