import QtQuick
import Vistrela

// Up to four of an album's photos that can still be shown: one alone, two side by side, three as one on
// the left and two stacked on the right, four in a 2 × 2 grid. A dimmed box while they are looked for
// (the card turns its spinner over it) and under photos still on their way; an image-missing icon when
// there are none. The photos at the collage's top corners cut them round as the card's outline does.
Item {
    id: collage

    property bool ready: false
    property var keys: []
    // The radius of the card's top corners, where the collage rounds its box and its photos.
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

    // The collage's top corners that the photo at `index` among `count` has, in RoundedClip's flags.
    function cornersOf(index) {
        const place = collage.frame(index);
        if (place.y > 0)
            return 0;
        return (place.x <= 0 ? RoundedClip.TopLeft : 0)
               | (place.x + place.width >= collage.width - 0.5 ? RoundedClip.TopRight : 0);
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
        // Shown as it comes: a grid of cards whose photos all fade in at once draws every frame anew.
        fadeIn: false
        // On the collage's own box while it comes, whose corners are round.
        backgroundColor: "transparent"
    }

    Photo {
        place: collage.frame(0)
        cornerRadius: collage.topRadius
        roundedCorners: collage.cornersOf(0)
        visible: collage.ready && collage.count > 0
        itemKey: visible ? collage.keys[0] : ""
    }
    Photo {
        place: collage.frame(1)
        cornerRadius: collage.topRadius
        roundedCorners: collage.cornersOf(1)
        visible: collage.ready && collage.count > 1
        itemKey: visible ? collage.keys[1] : ""
    }
    Photo {
        place: collage.frame(2)
        cornerRadius: collage.topRadius
        roundedCorners: collage.cornersOf(2)
        visible: collage.ready && collage.count > 2
        itemKey: visible ? collage.keys[2] : ""
    }
    Photo {
        place: collage.frame(3)
        cornerRadius: collage.topRadius
        roundedCorners: collage.cornersOf(3)
        visible: collage.ready && collage.count > 3
        itemKey: visible ? collage.keys[3] : ""
    }
}
