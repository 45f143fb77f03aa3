import QtQuick
import Vistrela

// Up to four of an album's photos that can still be shown: one alone, two side by side, three as one on
// the left and two stacked on the right, four in a 2 × 2 grid. A dimmed box while they are looked for
// (the card turns its spinner over it); an image-missing icon when there are none.
Item {
    id: collage

    property bool ready: false
    property var keys: []
    // The dimmed box rounds its top corners by this itself: the card clips its photos through a layer,
    // which it makes only once there are photos.
    property real topRadius: 0

    readonly property int count: Math.min(keys.length, 4)
    // Right to left, the first photo is on the right.
    readonly property bool mirrored: LayoutMirroring.enabled

    clip: true

    Rectangle {
        anchors.fill: parent
        // Its lower corners fall outside the collage.
        anchors.bottomMargin: -collage.topRadius
        radius: collage.topRadius
        visible: !collage.ready || collage.count === 0
        color: Qt.alpha("black", 0.12)
    }
    AppIcon {
        anchors.centerIn: parent
        visible: collage.ready && collage.count === 0
        name: "hide_image"
        size: 52
        color: AppTheme.onSurfaceVariantColor
    }

    // The place of the photo at `index` among `count`, in reading order.
    function frame(index) {
        const half = collage.width / 2;
        const leftColumn = collage.count === 1 || index === 0 || (collage.count === 4 && index === 2);
        const topRow = collage.count < 3 || index === 0 || (collage.count === 3 ? index === 1 : index < 2);
        const fullHeight = collage.count < 3 || (collage.count === 3 && index === 0);
        const width = collage.count === 1 ? collage.width : half;
        const start = leftColumn ? 0 : half;
        return Qt.rect(collage.mirrored ? collage.width - start - width : start, topRow ? 0 : collage.height / 2,
                       width, fullHeight ? collage.height : collage.height / 2);
    }

    // A photo of the collage in its place, decoded at 256 px whatever the screen's pixel ratio.
    component Photo: GalleryItemImage {
        required property rect place

        x: place.x
        y: place.y
        width: place.width
        height: place.height
        edge: 256 / Screen.devicePixelRatio
        fit: Image.PreserveAspectCrop
        // Shown as it comes: the card clips its collage through a layer, which a fade would draw anew on
        // every frame of it.
        fadeIn: false
    }

    Photo {
        place: collage.frame(0)
        visible: collage.ready && collage.count > 0
        itemKey: visible ? collage.keys[0] : ""
    }
    Photo {
        place: collage.frame(1)
        visible: collage.ready && collage.count > 1
        itemKey: visible ? collage.keys[1] : ""
    }
    Photo {
        place: collage.frame(2)
        visible: collage.ready && collage.count > 2
        itemKey: visible ? collage.keys[2] : ""
    }
    Photo {
        place: collage.frame(3)
        visible: collage.ready && collage.count > 3
        itemKey: visible ? collage.keys[3] : ""
    }
}
