import QtQuick
import Vistrela

// One photo of an album's collage, placed by the collage; decoded at 256 px whatever the screen's pixel
// ratio, and cropped to fill its place.
GalleryItemImage {
    id: photo

    property AlbumCollage collage: null
    property int index: 0
    readonly property rect place: collage ? collage.frame(index) : Qt.rect(0, 0, 0, 0)

    visible: collage !== null && collage.ready && index < collage.count
    x: place.x
    y: place.y
    width: place.width
    height: place.height
    itemKey: visible ? collage.keys[index] : ""
    edge: 256 / Screen.devicePixelRatio
    fit: Image.PreserveAspectCrop
}
