import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vistrela

// A slide's photo at the display edge, fading in over 180 ms above its thumbnail. A local item's
// thumbnail comes from the library, and a photo that cannot be had shows a broken-image icon. An incoming
// picture's thumbnail is the source's; a spinner shows when neither came within 180 ms, and a picture
// that did not come (or did not decode) leaves the thumbnail with "Retry", or a broken-image icon without
// one; it is asked for again by itself once the source answers again.
Item {
    id: tile

    property bool incoming: false
    property string source
    // A local item's key for its thumbnail, or an incoming picture's thumbnail.
    property string itemKey
    property string thumbnailSource
    property int displayEdge: 1920
    property bool sourceReachable: true

    // Raised by each new try, which asks the provider afresh.
    property int attempt: 0
    property bool spinnerDue: false
    readonly property bool photoShown: photo.status === Image.Ready
    readonly property bool photoDone: photo.status === Image.Ready || photo.status === Image.Error
    readonly property bool thumbnailShown: thumbnail.status === Image.Ready

    signal shown

    function retry() {
        attempt += 1;
    }

    onSourceReachableChanged: {
        if (incoming && sourceReachable && photoDone && !photoShown)
            retry();
    }

    Timer {
        interval: 180
        running: tile.incoming && tile.source.length > 0
        onTriggered: tile.spinnerDue = true
    }

    GalleryItemImage {
        anchors.fill: parent
        visible: !tile.incoming
        itemKey: tile.incoming ? "" : tile.itemKey
        fit: Image.PreserveAspectFit
        edge: 512
        backgroundColor: "black"
        showErrorIcon: false
        fadeIn: false
    }

    Image {
        id: thumbnail

        anchors.fill: parent
        asynchronous: true
        // Once the picture shows, a late thumbnail is not wanted.
        source: tile.incoming && !tile.photoShown ? tile.thumbnailSource : ""
        sourceSize.width: 256
        sourceSize.height: 256
        fillMode: Image.PreserveAspectFit
        visible: status === Image.Ready
    }

    Image {
        id: photo

        objectName: "slidePhoto"
        anchors.fill: parent
        asynchronous: true
        source: tile.source
        sourceSize.width: tile.displayEdge
        sourceSize.height: tile.displayEdge
        fillMode: Image.PreserveAspectFit
        smooth: true
        opacity: status === Image.Ready ? 1 : 0
        onStatusChanged: {
            if (status === Image.Ready)
                tile.shown();
        }

        Behavior on opacity {
            NumberAnimation {
                duration: 180
            }
        }
    }

    // A new try starts from nothing, so that the provider is asked again.
    onAttemptChanged: {
        photo.source = "";
        photo.source = Qt.binding(() => tile.source);
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: tile.spinnerDue && !tile.photoDone && !tile.thumbnailShown
        running: visible
        Material.accent: "white"
    }

    AppIcon {
        objectName: "slideBroken"
        anchors.centerIn: parent
        // A local photo's thumbnail is no stand-in: without the photo the icon shows over it.
        visible: tile.photoDone && !tile.photoShown && (!tile.incoming || !tile.thumbnailShown)
        name: "broken_image"
        size: 64
        color: Qt.rgba(1, 1, 1, 0.54)
    }

    RoundButton {
        objectName: "slideRetry"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        visible: tile.incoming && tile.photoDone && !tile.photoShown && tile.thumbnailShown
        focusPolicy: Qt.NoFocus
        Material.background: AppTheme.scheme.secondaryContainer
        Accessible.name: CommonTexts.retry
        ToolTip.text: CommonTexts.retry
        ToolTip.visible: hovered
        ToolTip.delay: 500
        contentItem: AppIcon {
            name: "refresh"
            color: AppTheme.scheme.onSecondaryContainer
        }
        onClicked: tile.retry()
    }
}
