import QtQuick
import Vistrela

// The strip of a show's thumbnails in play order, 128 px each (a 120 px frame and an 8 px gap), centred
// when it is shorter than its width. It keeps the current thumbnail in view, and the neighbour in the
// direction of travel with it, scrolling there in 250 ms (at once beyond two viewports).
ListView {
    id: strip

    // A SlideshowStripModel: each row's itemKey (a local item) or thumbnailSource (an incoming picture).
    property int currentPosition: 0
    property int orderRevision: 0
    // Whether a tap on a thumbnail selects it.
    property bool selectable: true
    property real paddingLeft: 8
    property real paddingRight: 8
    property real paddingTop: 8
    property real paddingBottom: 10
    property color ringColor: AppTheme.dark ? AppTheme.primaryContainerColor : AppTheme.scheme.primary
    property color baseColor: Qt.rgba(1, 1, 1, 0.38)
    property color shadowColor: Qt.rgba(0, 0, 0, 0.54)
    property color selectedColor: AppTheme.accentFillColor

    readonly property var centred: SlideshowRules.stripPadding(width, paddingLeft, paddingRight, count)
    readonly property bool rightToLeft: effectiveLayoutDirection === Qt.RightToLeft
    property int lastPosition: -1
    property int lastOrderRevision: -1
    property real lastWidth: -1

    signal selected(int position)

    function adjust() {
        const previous = orderRevision === lastOrderRevision ? lastPosition : -1;
        lastPosition = currentPosition;
        lastOrderRevision = orderRevision;
        lastWidth = width;
        Qt.callLater(() => {
            // Offsets into the padded strip from its start, which is its right end in right-to-left text.
            const extent = Math.max(0, contentWidth + leftMargin + rightMargin - width);
            const fromStart = x => rightToLeft ? extent - x : x;
            const scroll = SlideshowRules.stripScroll(count, currentPosition, previous, centred.left,
                                                      centred.right, width,
                                                      fromStart(contentX - originX + leftMargin), extent);
            if (scroll.move === 1) {
                scrollAnimation.stop();
                contentX = originX - leftMargin + fromStart(scroll.target);
            } else if (scroll.move === 2) {
                scrollAnimation.to = originX - leftMargin + fromStart(scroll.target);
                scrollAnimation.restart();
            }
        });
    }

    orientation: ListView.Horizontal
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    focus: false
    keyNavigationEnabled: false
    // The padding, wider for a short strip so that it stands in the middle.
    leftMargin: centred.left
    rightMargin: centred.right
    interactive: contentWidth + leftMargin + rightMargin > width
    onCurrentPositionChanged: adjust()
    onOrderRevisionChanged: adjust()
    onWidthChanged: {
        if (width !== lastWidth)
            adjust();
    }
    onCountChanged: adjust()

    NumberAnimation {
        id: scrollAnimation

        target: strip
        property: "contentX"
        duration: 250
        easing.type: Easing.Bezier
        easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
    }

    delegate: Item {
        id: thumbnail

        required property int index
        required property string itemKey
        required property string thumbnailSource
        // The strip, which a delegate reaches through its attached view.
        readonly property var view: ListView.view
        readonly property bool selected: index === view.currentPosition
        property real t: selected ? 1 : 0

        width: 128
        height: thumbnail.view.height

        Behavior on t {
            NumberAnimation {
                duration: 200
                easing.type: Easing.Bezier
                easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
            }
        }

        Rectangle {
            id: frame

            x: thumbnail.view.rightToLeft ? 8 : 0
            y: thumbnail.view.paddingTop
            width: 120
            height: parent.height - thumbnail.view.paddingTop - thumbnail.view.paddingBottom
            radius: 16
            color: Qt.tint(thumbnail.view.baseColor, Qt.alpha(thumbnail.view.selectedColor, thumbnail.t))

            // One shadow under the frame, offset and without a blur.
            Rectangle {
                z: -1
                anchors.fill: parent
                anchors.topMargin: 2
                anchors.bottomMargin: -2
                radius: parent.radius
                color: thumbnail.view.shadowColor
            }

            Rectangle {
                id: ring

                anchors.fill: parent
                anchors.margins: 2 * thumbnail.t + 1
                radius: 16 - (2 * thumbnail.t + 1)
                color: Qt.tint(thumbnail.view.baseColor, Qt.alpha(thumbnail.view.ringColor, thumbnail.t))

                Item {
                    id: picture

                    readonly property real radius: ring.radius - thumbnail.t

                    anchors.fill: parent
                    anchors.margins: thumbnail.t

                    GalleryItemImage {
                        anchors.fill: parent
                        visible: thumbnail.itemKey.length > 0
                        itemKey: thumbnail.itemKey
                        edge: 256
                        fadeIn: false
                        backgroundColor: "transparent"
                        cornerRadius: picture.radius
                    }
                    Rectangle {
                        anchors.fill: parent
                        visible: thumbnail.itemKey.length === 0 && !sessionThumbnail.ready
                        radius: picture.radius
                        color: Qt.rgba(0, 0, 0, 0.45)
                    }
                    // Drawn by its clip, from its texture, as GalleryItemImage draws a rounded picture.
                    Image {
                        id: sessionThumbnail

                        readonly property bool ready: thumbnail.thumbnailSource.length > 0 && status === Image.Ready

                        anchors.fill: parent
                        opacity: 0
                        asynchronous: true
                        source: thumbnail.thumbnailSource
                        sourceSize.width: 256
                        sourceSize.height: 256
                        fillMode: Image.PreserveAspectCrop
                    }
                    RoundedClip {
                        anchors.fill: parent
                        visible: sessionThumbnail.ready
                        source: sessionThumbnail.ready ? sessionThumbnail : null
                        radius: picture.radius
                    }
                }
            }

            TapHandler {
                enabled: thumbnail.view.selectable
                onTapped: thumbnail.view.selected(thumbnail.index)
            }
        }
    }
}
