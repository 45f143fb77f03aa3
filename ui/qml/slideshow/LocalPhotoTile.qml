import QtQuick
import Vistrela

// A local item's photo at the display edge, fading in over 180 ms above its thumbnail; a broken-image
// icon when it cannot be had.
Item {
    id: tile

    property string itemKey
    property string source
    property int displayEdge: 1920
    readonly property bool photoShown: photo.status === Image.Ready

    signal shown

    GalleryItemImage {
        anchors.fill: parent
        itemKey: tile.itemKey
        fit: Image.PreserveAspectFit
        edge: 512
        backgroundColor: "black"
        showErrorIcon: false
        fadeIn: false
    }

    Image {
        id: photo

        objectName: "slidePhoto"
        anchors.fill: parent
        asynchronous: true
        source: tile.source
        sourceSize.width: tile.displayEdge
        sourceSize.height: tile.displayEdge
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: false
        opacity: status === Image.Ready ? 1 : 0
        onStatusChanged: {
            if (status === Image.Ready)
                tile.shown();
        }

        Behavior on opacity {
            NumberAnimation {
                duration: 180
            }
        }
    }

    AppIcon {
        anchors.centerIn: parent
        visible: photo.status === Image.Error
        name: "broken_image"
        size: 64
        color: Qt.rgba(1, 1, 1, 0.54)
    }
}
