import QtQuick
import QtQuick.Controls
import Vistrela

// The photo preview over the show tab: the working selection one photo at a time on a translucent black
// backdrop. It pages by dragging, by the arrows and by the keys, zooms in its frame, closes by a
// vertical swipe, Escape, Backspace or the close button, and takes the shown photo out of the selection
// with Delete or the menu. The tapped thumbnail grows into the page as it opens, and the shown photo
// flies back into its thumbnail as the page closes, when that thumbnail is in view (not after a swipe).
FocusScope {
    id: page

    // Given by the navigator.
    property int pageId: 0
    required property PhotoPreviewController controller
    // The page lies over the page below, which stays drawn, and comes and goes by itself.
    readonly property bool overlaysPageBelow: true
    readonly property color backdropColor: AppTheme.dark ? Qt.rgba(0, 0, 0, 0x73 / 255) : Qt.rgba(0, 0, 0, 0x8A / 255)
    // The opening photo grows from its thumbnail; the page's own photo shows once it has arrived.
    property bool flying: page.controller.openingRect.width > 0
    property real opening: page.flying ? 0 : 1

    objectName: "photoPreviewPage"
    focus: true

    // Called by the page stack as it takes the page away: the shown photo flies back into its thumbnail
    // (the picture carrying its hero tag, HeroPlaces) when one is in the window and the page was not
    // swiped away. The time the flight takes; 0 when there is none, and the stack fades the page.
    function collapse() {
        const slide = pager.currentItem;
        if (pager.swipedAway || !slide)
            return 0;
        const key = slide.itemKey;
        const place = HeroPlaces.find(Kit.selectionHeroTag(key));
        if (!place)
            return 0;
        const to = place.mapToItem(page, 0, 0, place.width, place.height);
        const middle = Qt.point(to.x + to.width / 2, to.y + to.height / 2);
        if (middle.x < 0 || middle.y < 0 || middle.x > page.width || middle.y > page.height)
            return 0;
        flightStart.stop();
        fadeIn.stop();
        grow.stop();
        if (!page.flying) {
            const box = slide.photoBox;
            const from = box.mapToItem(page, 0, 0, box.width, box.height);
            flight.x = from.x;
            flight.y = from.y;
            flight.width = from.width;
            flight.height = from.height;
        }
        flight.itemKey = key;
        flight.back = true;
        flight.target = to;
        page.flying = true;
        grow.restart();
        return grow.duration;
    }

    Component.onCompleted: {
        page.controller.setScreen(Screen.width, Screen.height, Screen.devicePixelRatio);
        pager.showPage(page.controller.index, false);
        if (page.flying)
            flightStart.start();
        else
            fadeIn.start();
    }

    Keys.onPressed: event => {
        event.accepted = page.controller.handleKey(event.key, event.modifiers);
    }

    Connections {
        target: page.controller

        function onPageRequested(index, animated) {
            pager.showPage(index, animated);
        }
    }

    // The page takes the hover, so that the row of the list the photo was opened from is not hovered
    // again when the pointer moves over the preview (the row's press feedback has ended at the release).
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    Rectangle {
        anchors.fill: parent
        color: page.backdropColor
        opacity: page.opening
    }

    PreviewPager {
        id: pager

        anchors.fill: parent
        controller: page.controller
        opacity: page.flying ? 0 : 1
    }

    PreviewNavButton {
        objectName: "previewPreviousButton"
        // On the side the pager brings this photo from, in either reading direction.
        LayoutMirroring.enabled: false
        visible: page.controller.count >= 2
        opacity: page.opening
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        iconName: "chevron_left"
        enabled: page.controller.hasPrevious
        ToolTip.text: CommonTexts.previous
        onClicked: page.controller.previous()
    }
    PreviewNavButton {
        objectName: "previewNextButton"
        // On the side the pager brings this photo from, in either reading direction.
        LayoutMirroring.enabled: false
        visible: page.controller.count >= 2
        opacity: page.opening
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        iconName: "chevron_right"
        enabled: page.controller.hasNext
        ToolTip.text: CommonTexts.next
        onClicked: page.controller.next()
    }

    PreviewTopBar {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        opacity: page.opening
        title: page.controller.title
        onCloseRequested: page.controller.close()
        onFileInfoRequested: page.controller.openFileInfo()
        onDeleteRequested: page.controller.removeCurrent()
    }

    // The flight starts once the pager has laid out its first page, whose box it flies to.
    Timer {
        id: flightStart

        interval: 0
        onTriggered: flight.start()
    }

    NumberAnimation {
        id: fadeIn

        target: page
        property: "opening"
        from: 0
        to: 1
        duration: 200
    }

    // The tapped thumbnail on its way into the page: from where it was in the window to the page's box
    // of the photo, while the backdrop comes up; and back, the shown photo into its thumbnail, while the
    // backdrop goes.
    Item {
        id: flight

        property rect target
        // The photo in flight; flying back into its thumbnail rather than out of it.
        property string itemKey: page.controller.openingKey
        property bool back: false

        function start() {
            pager.forceLayout();
            const slide = pager.currentItem;
            const opening = page.controller.openingRect;
            const from = page.mapFromItem(null, opening.x, opening.y);
            x = from.x;
            y = from.y;
            width = opening.width;
            height = opening.height;
            if (!slide) {
                page.flying = false;
                page.opening = 1;
                return;
            }
            const box = slide.photoBox;
            const to = box.mapToItem(page, 0, 0);
            target = Qt.rect(to.x, to.y, box.width, box.height);
            grow.restart();
        }

        objectName: "previewFlight"
        visible: page.flying
        clip: true

        GalleryItemImage {
            anchors.fill: parent
            itemKey: flight.itemKey
            edge: 256
            fit: Image.PreserveAspectCrop
            fadeIn: false
        }

        ParallelAnimation {
            id: grow

            readonly property int duration: 300

            NumberAnimation {
                target: flight
                property: "x"
                to: flight.target.x
                duration: grow.duration
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1]
            }
            NumberAnimation {
                target: flight
                property: "y"
                to: flight.target.y
                duration: grow.duration
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1]
            }
            NumberAnimation {
                target: flight
                property: "width"
                to: flight.target.width
                duration: grow.duration
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1]
            }
            NumberAnimation {
                target: flight
                property: "height"
                to: flight.target.height
                duration: grow.duration
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1]
            }
            NumberAnimation {
                target: page
                property: "opening"
                to: flight.back ? 0 : 1
                duration: grow.duration
            }

            onFinished: page.flying = flight.back
        }
    }
}
