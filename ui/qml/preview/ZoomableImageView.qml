import QtQuick
import Vistrela

// The preview's zoom frame around one photo: pinch and the wheel zoom within the scale limits, a drag
// pans while zoomed, and a double tap zooms in to 2× about the tapped point, or back out from 2× or
// more, eased over 200 ms. The photo sits in the middle, clear of the frame's edges and of the top bar.
// After each gesture and each easing the frame reports its scale (never below 1). What the zoom does is
// ZoomRules'; this view only follows it.
Item {
    id: frame

    property real minScale: 0.2
    property real maxScale: 10
    property zoomTransform zoom: ZoomRules.identity()
    readonly property real gap: Math.min(Window.width, Window.height) >= 400 ? 32 : 16
    readonly property bool zoomedIn: zoom.scale > 1
    default property alias content: holder.data

    // The scale once a gesture or an easing ended.
    signal scaleReported(real scale)

    // Back to the whole photo, at once.
    function reset() {
        easing.stop();
        if (zoom.scale === 1 && zoom.x === 0 && zoom.y === 0)
            return;
        zoom = ZoomRules.identity();
        report();
    }
    function report() {
        scaleReported(ZoomRules.reportedScale(zoom));
    }

    clip: true

    Item {
        id: canvas

        width: frame.width
        height: frame.height
        transform: [
            Scale {
                xScale: frame.zoom.scale
                yScale: frame.zoom.scale
            },
            Translate {
                x: frame.zoom.x
                y: frame.zoom.y
            }
        ]

        Item {
            id: holder

            anchors.fill: parent
            anchors.leftMargin: frame.gap
            anchors.rightMargin: frame.gap
            anchors.bottomMargin: frame.gap
            anchors.topMargin: frame.gap + 72
        }
    }

    PinchHandler {
        id: pinch

        property zoomTransform start

        target: null
        onActiveChanged: {
            if (active) {
                easing.stop();
                start = frame.zoom;
            } else {
                frame.report();
            }
        }
        onActiveScaleChanged: {
            if (!active)
                return;
            const zoomed = ZoomRules.zoomedAbout(start, activeScale, centroid.pressPosition,
                                                 Qt.size(frame.width, frame.height), frame.minScale,
                                                 frame.maxScale);
            frame.zoom = ZoomRules.panned(zoomed, centroid.position.x - centroid.pressPosition.x,
                                          centroid.position.y - centroid.pressPosition.y,
                                          Qt.size(frame.width, frame.height));
        }
    }

    DragHandler {
        id: pan

        property zoomTransform start

        target: null
        enabled: frame.zoomedIn
        onActiveChanged: {
            if (active) {
                easing.stop();
                start = frame.zoom;
            } else {
                frame.report();
            }
        }
        onTranslationChanged: {
            if (active)
                frame.zoom = ZoomRules.panned(start, translation.x, translation.y,
                                              Qt.size(frame.width, frame.height));
        }
    }

    WheelHandler {
        target: null
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: event => {
            easing.stop();
            frame.zoom = ZoomRules.zoomedAbout(frame.zoom, Math.exp(event.angleDelta.y / 120 * 0.25),
                                               point.position, Qt.size(frame.width, frame.height),
                                               frame.minScale, frame.maxScale);
            frame.report();
        }
    }

    TapHandler {
        onDoubleTapped: eventPoint => {
            easing.startZoom = frame.zoom;
            easing.endZoom = ZoomRules.doubleTapTarget(frame.zoom, eventPoint.position);
            easing.restart();
        }
    }

    NumberAnimation {
        id: easing

        property zoomTransform startZoom
        property zoomTransform endZoom
        property real progress: 0

        target: easing
        property: "progress"
        from: 0
        to: 1
        duration: 200
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        onStopped: frame.report()
        onProgressChanged: frame.zoom = ZoomRules.interpolated(easing.startZoom, easing.endZoom, easing.progress)
    }
}
