import QtQuick
import Vistrela

// The preview's pages side by side, one photo each in its zoom frame. It pages by dragging (not while
// zoomed) and eases to the page the controller asks for; a vertical swipe on the shown page closes the
// preview when it goes far enough, and springs back otherwise.
ListView {
    id: pager

    required property PhotoPreviewController controller
    // Laid out at its width; until then, and while it places the controller's page after a resize,
    // the pages it passes are not the user's.
    property bool placed: false
    // The preview was closed by a vertical swipe, which takes it away without the photo's flight back.
    property bool swipedAway: false

    // The page the controller asks for, eased or at once.
    function showPage(index: int, animated: bool) {
        paging.stop();
        if (!animated || !placed) {
            forceLayout();
            positionViewAtIndex(index, ListView.Beginning);
            currentIndex = index;
            return;
        }
        const from = contentX;
        positionViewAtIndex(index, ListView.Beginning);
        const to = contentX;
        contentX = from;
        paging.from = from;
        paging.to = to;
        paging.restart();
    }

    objectName: "previewPager"
    // The photos run from the left in either reading direction, as the arrows and the keys do: a
    // mirrored horizontal view places pages whose width follows its own at the wrong offset when it
    // is resized.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    orientation: ListView.Horizontal
    snapMode: ListView.SnapOneItem
    highlightRangeMode: ListView.StrictlyEnforceRange
    preferredHighlightBegin: 0
    preferredHighlightEnd: width
    highlightMoveDuration: 0
    boundsBehavior: Flickable.StopAtBounds
    // The neighbours are made ahead, and with them their large pictures.
    cacheBuffer: Math.max(0, width)
    interactive: !controller.zoomed
    model: controller.photos

    onCurrentIndexChanged: {
        if (placed)
            controller.pageChanged(currentIndex);
    }
    // Sized (the page is laid out after it was made) or resized: the shown photo stays in place.
    onWidthChanged: {
        if (width <= 0)
            return;
        placed = false;
        showPage(controller.index, false);
        placed = true;
    }

    // The pager eases to a neighbour.
    NumberAnimation {
        id: paging

        target: pager
        property: "contentX"
        duration: 500
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
    }

    delegate: Item {
        id: slide

        required property string itemKey
        required property real aspectRatio
        required property int index
        readonly property PreviewPager pager: slide.ListView.view as PreviewPager
        readonly property bool current: slide.ListView.isCurrentItem
        readonly property alias photoBox: photo.box

        objectName: "previewSlide"
        width: slide.pager.width
        height: slide.pager.height

        onCurrentChanged: {
            if (!slide.current)
                zoom.reset();
        }

        ZoomableImageView {
            id: zoom

            width: slide.width
            height: slide.height
            y: swipe.offset
            minScale: 0.2
            maxScale: 10
            onScaleReported: scale => {
                if (slide.current)
                    slide.pager.controller.scaleChanged(scale);
            }

            PreviewPhotoView {
                id: photo

                anchors.fill: parent
                itemKey: slide.itemKey
                aspectRatio: slide.aspectRatio
                displayEdge: slide.pager.controller.displayEdge
            }
        }

        DragHandler {
            id: swipe

            property real offset: 0

            target: null
            xAxis.enabled: false
            enabled: !slide.pager.controller.zoomed && slide.current
            onTranslationChanged: {
                if (swipe.active)
                    swipe.offset = swipe.translation.y;
            }
            onActiveChanged: {
                if (swipe.active) {
                    springBack.stop();
                    return;
                }
                if (slide.pager.controller.swipeDismisses(swipe.offset, slide.height)) {
                    slide.pager.swipedAway = true;
                    slide.pager.controller.close();
                } else {
                    springBack.from = swipe.offset;
                    springBack.restart();
                }
            }
        }
        NumberAnimation {
            id: springBack

            target: swipe
            property: "offset"
            to: 0
            duration: 200
            easing.type: Easing.OutCubic
        }
    }
}
