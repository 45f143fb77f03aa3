import QtQuick
import QtQuick.Controls.Material.impl
import Vistrela

// One photo of the preview in a box of its shape: the thumbnail at once, and the large picture over it
// as soon as it has a frame (a broken-image icon when it cannot be made). Until the large picture
// tells its own shape, the cached thumbnail's (else a square) sizes the box.
Item {
    id: view

    required property string itemKey
    property real aspectRatio: 1
    property int displayEdge: 1280
    readonly property bool largeShown: large.status === Image.Ready
    readonly property real shapeRatio: largeShown && large.implicitHeight > 0
                                       ? large.implicitWidth / large.implicitHeight
                                       : aspectRatio > 0 ? aspectRatio : 1
    // The photo's box, fitted into the view.
    readonly property alias box: box

    objectName: "previewPhotoView"

    Item {
        id: box

        anchors.centerIn: parent
        width: Math.min(view.width, view.height * view.shapeRatio)
        height: width / view.shapeRatio

        RectangularGlow {
            anchors.fill: parent
            glowRadius: 12
            spread: 0
            cornerRadius: 12
            color: Qt.rgba(0, 0, 0, 0x8A / 255)
        }

        GalleryItemImage {
            anchors.fill: parent
            itemKey: view.itemKey
            edge: 256
            fit: Image.PreserveAspectFit
            fadeIn: false
        }

        Image {
            id: large

            objectName: "previewLargePicture"
            anchors.fill: parent
            visible: view.largeShown
            asynchronous: true
            source: view.itemKey.length > 0 ? "image://gallery/large/" + encodeURIComponent(view.itemKey) : ""
            sourceSize.width: view.displayEdge
            sourceSize.height: view.displayEdge
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true
        }

        AppIcon {
            anchors.centerIn: parent
            visible: large.status === Image.Error
            name: "broken_image"
            size: 72
            color: Qt.rgba(1, 1, 1, 0.54)
        }
    }
}
