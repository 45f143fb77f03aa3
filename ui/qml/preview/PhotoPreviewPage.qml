import QtQuick
import QtQuick.Controls
import Vistrela

// The photo preview over the show tab: the working selection one photo at a time on a translucent black
// backdrop. It pages by dragging, by the arrows and by the keys, zooms in its frame, closes by a
// vertical swipe, Escape, Backspace or the close button, and takes the shown photo out of the selection
// with Delete or the menu. The tapped thumbnail grows into the page as it opens.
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
        ToolTip.text: ShowViewTexts.previous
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
        ToolTip.text: ShowViewTexts.next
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
    // of the photo, while the backdrop comes up.
    Item {
        id: flight

        property rect target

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
            itemKey: page.controller.openingKey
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
                to: 1
                duration: grow.duration
            }

            onFinished: page.flying = false
        }
    }
}
