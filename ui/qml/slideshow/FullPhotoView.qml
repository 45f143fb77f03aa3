import QtQuick
import Vistrela

// An item's photo at 1280 px on black, fading in over its thumbnail; a broken-image icon when it cannot
// be had.
Rectangle {
    id: view

    property string itemKey

    color: "black"

    GalleryItemImage {
        anchors.fill: parent
        itemKey: view.itemKey
        fit: Image.PreserveAspectFit
        edge: 512
        backgroundColor: "black"
        showErrorIcon: false
        fadeIn: false
    }

    Image {
        id: photo

        objectName: "fullPhoto"
        anchors.fill: parent
        asynchronous: true
        source: view.itemKey.length > 0 ? "image://gallery/preview/" + encodeURIComponent(view.itemKey) : ""
        sourceSize.width: 1280
        sourceSize.height: 1280
        fillMode: Image.PreserveAspectFit
        opacity: status === Image.Ready ? 1 : 0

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
