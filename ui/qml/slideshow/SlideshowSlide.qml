import QtQuick
import Vistrela

// One slide of the player on black: a local item's photo, or an incoming picture with its thumbnail
// standing in. Made for one photo, it keeps showing it while the next one moves in.
Rectangle {
    id: slide

    property bool incoming: false
    property int position: 0
    // The photo at the display edge; a local item's key for its thumbnail, or an incoming thumbnail.
    property string source
    property string itemKey
    property string thumbnailSource
    property int displayEdge: 1920
    property bool sourceReachable: true

    // Whether the photo shows; it may have been there at once, decoded ahead.
    readonly property bool photoShown: tile.photoShown

    // The photo has shown its first frame.
    signal shown(int position)

    color: "black"

    PhotoTile {
        id: tile

        anchors.fill: parent
        incoming: slide.incoming
        source: slide.source
        itemKey: slide.itemKey
        thumbnailSource: slide.thumbnailSource
        displayEdge: slide.displayEdge
        sourceReachable: slide.sourceReachable
        onShown: slide.shown(slide.position)
    }
}
