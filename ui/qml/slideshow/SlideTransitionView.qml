import QtQuick
import Vistrela

// Passes from one photo to the next. Each photo is a view made from `slide` with the properties given
// for its key; a new key moves from the photo shown to the new one with the show's transition (its
// length and layers are SlideshowRules'), the same key changes nothing. The photo left stays alive under
// the new one until the move ends; with the type none it goes at once.
Item {
    id: view

    // SlideshowTransitionType by its number.
    property int transitionType: 0
    property bool forward: true
    property bool playing: false
    property int intervalSeconds: 5
    // The shown photo's key; no photo while empty.
    property string slideKey
    // The properties of the view made for a new key; read once the bindings of the key's change have
    // all run, whatever their order.
    property var slideProperties: ({})
    property Component slide: null
    // The window's shorter side, which sets the gap between sliding photos.
    property real shortestWindowSide: Math.min(Window.width, Window.height)

    // The photos' views, of the caller's own type.
    property var currentSlide: null
    property var previousSlide: null
    property string currentKey
    property int activeType: 4
    property bool activeForward: true
    property real progress: 1

    readonly property var layers: SlideshowRules.layers(activeType, activeForward, progress, width,
                                                        shortestWindowSide)
    readonly property bool moving: previousSlide !== null
    // Moves run along the reading direction: in right-to-left text the next photo comes from the left.
    readonly property real along: Application.layoutDirection === Qt.RightToLeft ? -1 : 1

    function showKey() {
        if (slideKey === currentKey)
            return;
        movement.stop();
        if (previousSlide)
            previousSlide.destroy();
        previousSlide = null;
        currentKey = slideKey;
        const leaving = currentSlide;
        currentSlide = slideKey.length > 0 && slide ? slide.createObject(currentContent, slideProperties) : null;
        if (!leaving)
            return;
        activeType = transitionType;
        activeForward = forward;
        if (transitionType === 4 || !currentSlide) {
            leaving.destroy();
            progress = 1;
            return;
        }
        leaving.parent = previousContent;
        previousSlide = leaving;
        movement.duration = SlideshowRules.transitionDuration(intervalSeconds, playing);
        progress = 0;
        movement.start();
    }

    clip: true
    onSlideKeyChanged: pendingKey.restart()
    onSlideChanged: pendingKey.restart()
    Component.onCompleted: showKey()

    // A key's change is taken up once the change's other bindings have run too.
    Timer {
        id: pendingKey

        interval: 0
        onTriggered: view.showKey()
    }

    NumberAnimation {
        id: movement

        target: view
        property: "progress"
        from: 0
        to: 1
        onFinished: {
            if (view.previousSlide)
                view.previousSlide.destroy();
            view.previousSlide = null;
        }
    }

    // The photo being left, below.
    Item {
        id: previousLayer

        width: view.width
        height: view.height
        visible: view.moving && view.layers.previousShown
        x: view.along * view.layers.previousOffset
        opacity: view.layers.previousOpacity
        scale: view.layers.previousScale
        Accessible.ignored: true

        Item {
            id: previousContent

            anchors.fill: parent
        }
    }

    // The photo shown, on top: the wipe uncovers it from one side.
    Item {
        id: currentLayer

        width: view.width
        height: view.height
        x: view.moving ? view.along * view.layers.offset : 0
        opacity: view.moving ? view.layers.opacity : 1
        scale: view.moving ? view.layers.scale : 1

        Item {
            id: reveal

            readonly property real fraction: view.moving ? view.layers.revealFraction : 1
            readonly property bool fromEnd: view.layers.revealFromEnd === (view.along > 0)

            x: fromEnd ? parent.width * (1 - fraction) : 0
            width: parent.width * fraction
            height: parent.height
            clip: fraction < 1

            Item {
                id: currentContent

                x: -reveal.x
                width: currentLayer.width
                height: currentLayer.height
            }
        }
    }

    // The photo views fill the view.
    onWidthChanged: resizeSlides()
    onHeightChanged: resizeSlides()
    function resizeSlides() {
        for (const item of [currentSlide, previousSlide]) {
            if (item) {
                item.width = width;
                item.height = height;
            }
        }
    }
    onCurrentSlideChanged: resizeSlides()
    onPreviousSlideChanged: resizeSlides()
}
