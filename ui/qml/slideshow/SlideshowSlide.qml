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

    // The photo has shown its first frame.
    signal shown(int position)

    color: "black"

    Loader {
        anchors.fill: parent
        sourceComponent: slide.incoming ? sessionTile : localTile
    }

    Component {
        id: localTile

        LocalPhotoTile {
            itemKey: slide.itemKey
            source: slide.source
            displayEdge: slide.displayEdge
            onShown: slide.shown(slide.position)
        }
    }

    Component {
        id: sessionTile

        SessionPhotoTile {
            source: slide.source
            thumbnailSource: slide.thumbnailSource
            displayEdge: slide.displayEdge
            sourceReachable: slide.sourceReachable
            onShown: slide.shown(slide.position)
        }
    }
}
