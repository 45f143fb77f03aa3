import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vistrela

// An incoming picture at the display edge. Its thumbnail stands in until it is there; a spinner shows
// when neither came within 180 ms. A picture that did not come (or did not decode) leaves the thumbnail
// with "Retry", or a broken-image icon without one; it is asked for again by itself once the source
// answers again.
Item {
    id: tile

    property string source
    property string thumbnailSource
    property int displayEdge: 1920
    property bool sourceReachable: true

    // Raised by each new try, which asks the provider afresh.
    property int attempt: 0
    property bool spinnerDue: false
    readonly property bool displayShown: photo.status === Image.Ready
    readonly property bool displayDone: photo.status === Image.Ready || photo.status === Image.Error
    readonly property bool thumbnailShown: thumbnail.status === Image.Ready

    signal shown

    function retry() {
        attempt += 1;
    }

    onSourceReachableChanged: {
        if (sourceReachable && displayDone && !displayShown)
            retry();
    }

    Timer {
        interval: 180
        running: tile.source.length > 0
        onTriggered: tile.spinnerDue = true
    }

    Image {
        id: thumbnail

        anchors.fill: parent
        asynchronous: true
        // Once the picture shows, a late thumbnail is not wanted.
        source: tile.displayShown ? "" : tile.thumbnailSource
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
        visible: tile.spinnerDue && !tile.displayDone && !tile.thumbnailShown
        running: visible
        Material.accent: "white"
    }

    AppIcon {
        objectName: "slideBroken"
        anchors.centerIn: parent
        visible: tile.displayDone && !tile.displayShown && !tile.thumbnailShown
        name: "broken_image"
        size: 64
        color: Qt.rgba(1, 1, 1, 0.54)
    }

    RoundButton {
        objectName: "slideRetry"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        visible: tile.displayDone && !tile.displayShown && tile.thumbnailShown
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
