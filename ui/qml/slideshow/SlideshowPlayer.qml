import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vistrela

// The full-window slideshow: this computer shows an incoming show or a local one. The photo with its
// transition fills the page on black, the control bar lies over it; both the bar and the mouse cursor
// hide after a while without activity. Taps, swipes, the bar and its dialogs all go to the controller as
// the show's commands (the keys reach it from the window, whichever control has the focus); the page
// shows what the show does.
Page {
    id: player

    // Given by the navigator.
    property int pageId: 0
    required property SlideshowPlayerController controller

    objectName: "slideshowPlayer"
    focus: true
    Material.theme: Material.Dark
    background: Rectangle {
        color: "black"
    }

    // The cursor: hidden after a while, back with any move of the pointer in the window, which the
    // controller hears of from the window itself.
    HoverHandler {
        cursorShape: player.controller.cursorVisible ? Qt.ArrowCursor : Qt.BlankCursor
    }

    PlayerLoadingScreen {
        objectName: "playerLoading"
        anchors.fill: parent
        visible: player.controller.loading
        controller: player.controller
    }

    Item {
        id: show

        objectName: "playerShow"
        anchors.fill: parent
        visible: !player.controller.loading

        SlideTransitionView {
            id: transition

            objectName: "playerSlides"
            anchors.fill: parent
            visible: player.controller.count > 0
            transitionType: player.controller.transitionType
            forward: player.controller.forward
            playing: player.controller.playing
            intervalSeconds: player.controller.intervalSeconds
            slideKey: player.controller.loading ? "" : player.controller.slideKey
            slideProperties: ({
                    "incoming": player.controller.incoming,
                    "position": player.controller.position,
                    "source": player.controller.slideSource,
                    "itemKey": player.controller.slideItemKey,
                    "thumbnailSource": player.controller.slideThumbnailSource,
                    "displayEdge": player.controller.displayEdge
                })
            slide: Component {
                SlideshowSlide {}
            }
            // Each new slide follows the source's reachability and tells when its photo shows.
            onCurrentSlideChanged: {
                if (!currentSlide)
                    return;
                currentSlide.sourceReachable = Qt.binding(() => player.controller.sourceReachable);
                currentSlide.shown.connect(position => player.controller.slideShown(position));
                // A photo decoded ahead was there before anyone listened.
                if (currentSlide.photoShown)
                    player.controller.slideShown(currentSlide.position);
            }
        }

        BusyIndicator {
            anchors.centerIn: parent
            visible: player.controller.count === 0
            running: visible
            Material.accent: "white"
        }

        TapHandler {
            onSingleTapped: player.controller.tapped()
            onDoubleTapped: player.controller.doubleTapped()
        }
        DragHandler {
            id: swipe

            target: null
            xAxis.enabled: true
            yAxis.enabled: false
            onActiveChanged: {
                if (!active)
                    player.controller.swiped(centroid.velocity.x);
            }
        }

        // The neighbours' photos, decoded ahead at the slides' own size, so that the next slide finds
        // its picture ready.
        Repeater {
            model: player.controller.warmPictures

            Image {
                // {source, edge}.
                required property var modelData

                visible: false
                asynchronous: true
                source: modelData.source
                sourceSize.width: modelData.edge
                sourceSize.height: modelData.edge
                // As the slides' own photos: the fill mode is part of a decoded picture's cache key.
                fillMode: Image.PreserveAspectFit
            }
        }

        SlideshowControlBar {
            objectName: "playerControls"
            anchors.fill: parent
            controller: player.controller
            enabled: player.controller.overlayVisible
            opacity: player.controller.overlayVisible ? 1 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: 500
                }
            }
        }
    }
}
