import QtQuick
import Vistrela

// An item's thumbnail from the "gallery" provider, decoded at the drawn edge times the device pixel
// ratio (128 to 512 px): a plain box in the placeholder colour until it is there, and a broken-image box
// (or the plain box) when it cannot be had.
Item {
    id: image

    // The item's key; nothing is asked for without one.
    property string itemKey
    property int fit: Image.PreserveAspectCrop
    // The drawn edge in logical pixels.
    property real edge: 256
    property color backgroundColor: AppTheme.scheme.surfaceContainerHigh
    property bool showErrorIcon: true
    property bool fadeIn: true
    property bool shadow: false
    // The picture's corners named in `roundedCorners` (RoundedClip's corner flags) cut round by this
    // radius, as at a card's corners; for the crop fill only. The boxes around the picture stay square:
    // a rounded picture goes on a background of its own shape, with backgroundColor transparent.
    property real cornerRadius: 0
    property int roundedCorners: RoundedClip.AllCorners
    // The hero tag the picture carries: a page the picture flew into flies it back here when it closes
    // (HeroPlaces).
    property string heroTag
    property string carriedHeroTag

    readonly property int decodeSize: Math.min(512, Math.max(128, Math.ceil(edge * Screen.devicePixelRatio)))
    readonly property bool failed: picture.status === Image.Error
    readonly property bool rounded: cornerRadius > 0 && roundedCorners !== 0 && fit === Image.PreserveAspectCrop

    implicitWidth: edge
    implicitHeight: edge
    onHeroTagChanged: image.carryHeroTag()
    Component.onCompleted: image.carryHeroTag()
    Component.onDestruction: HeroPlaces.take(image.carriedHeroTag, image)

    function carryHeroTag() {
        if (image.carriedHeroTag === image.heroTag)
            return;
        HeroPlaces.take(image.carriedHeroTag, image);
        image.carriedHeroTag = image.heroTag;
        HeroPlaces.put(image.heroTag, image);
    }
    opacity: !fadeIn || picture.status === Image.Ready || failed ? 1 : 0

    Behavior on opacity {
        enabled: image.fadeIn
        NumberAnimation {
            duration: 350
        }
    }

    // One shadow under the box: offset and darkened, without a blur.
    Rectangle {
        visible: image.shadow
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        color: "black"
        opacity: AppTheme.scheme.dark ? 0.87 : 0.26
    }

    Rectangle {
        anchors.fill: parent
        visible: !image.failed || !image.showErrorIcon
        color: image.backgroundColor
    }

    BrokenImageBox {
        anchors.fill: parent
        visible: image.failed && image.showErrorIcon
        color: image.backgroundColor
    }

    Image {
        id: picture

        anchors.fill: parent
        visible: !image.failed
        // A rounded picture is drawn by its clip, from this image's texture. The image stays in the
        // scene, drawing nothing, so that its texture reaches the clip as it changes.
        opacity: image.rounded ? 0 : 1
        asynchronous: true
        source: image.itemKey.length > 0 ? "image://gallery/thumbnail/" + encodeURIComponent(image.itemKey) : ""
        sourceSize.width: image.decodeSize
        sourceSize.height: image.decodeSize
        fillMode: image.fit
        smooth: true
    }
    // Without a source for a square picture, most of them: it then draws and asks for nothing.
    RoundedClip {
        anchors.fill: parent
        visible: image.rounded && picture.status === Image.Ready
        source: image.rounded ? picture : null
        radius: image.cornerRadius
        corners: image.roundedCorners
    }
}
