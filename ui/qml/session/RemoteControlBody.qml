import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The remote control's photo and controls: the display's photo with the show's transition (a tap
// toggles the display's controls, a double tap its full screen, a fling turns the photo), previous,
// play / pause and next, what the photo is and where the show stands, and the show's options.
ColumnLayout {
    id: body

    required property RemoteControlPageController controller
    property bool wide: true


    spacing: 0

    // The photo, 1.6 times as wide as high, on black.
    Rectangle {
        objectName: "remoteControlPreview"
        Layout.fillWidth: true
        Layout.preferredHeight: width / 1.6
        color: "black"
        radius: body.wide ? 16 : 0
        border.width: body.wide ? 1 : 0
        border.color: AppTheme.outlineVariantColor
        clip: true

        SlideTransitionView {
            anchors.fill: parent
            anchors.margins: body.wide ? 1 : 0
            transitionType: body.controller.transitionType
            forward: body.controller.forward
            playing: body.controller.playing
            intervalSeconds: body.controller.intervalSeconds
            // A slide is its item's: when the preparation drops an unavailable photo, the item at a place
            // changes and so does the slide.
            slideKey: body.controller.itemKey
            slideProperties: ({
                    "itemKey": body.controller.itemKey
                })
            slide: Component {
                FullPhotoView {}
            }
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 1
            visible: !body.wide
            color: AppTheme.outlineVariantColor
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            visible: !body.wide
            color: AppTheme.outlineVariantColor
        }
        TapHandler {
            enabled: body.controller.navigationEnabled
            onSingleTapped: body.controller.tapped()
            onDoubleTapped: body.controller.doubleTapped()
        }
        DragHandler {
            target: null
            yAxis.enabled: false
            enabled: body.controller.navigationEnabled
            onActiveChanged: {
                if (!active)
                    body.controller.swiped(centroid.velocity.x);
            }
        }
    }

    Row {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 20
        spacing: 8

        PlayerStepButton {
            objectName: "remotePrevious"
            label: CommonTexts.previous
            iconName: "skip_previous"
            mirroredIcon: true
            color: AppTheme.scheme.onSurface
            disabledColor: AppTheme.translucentSurfaceColor
            available: body.controller.stepEnabled
            onClicked: body.controller.barAction("previous")
        }
        IntervalProgress {
            objectName: "remotePlayPause"
            property int orderRevision: body.controller.orderRevision
            onOrderRevisionChanged: restart()
            active: body.controller.intervalActive
            index: body.controller.position
            intervalSeconds: body.controller.intervalSeconds
            toolTipText: active ? SlideshowTexts.pause : SlideshowTexts.play
            available: body.controller.stepEnabled
            onClicked: body.controller.barAction("playing")
        }
        PlayerStepButton {
            objectName: "remoteNext"
            label: CommonTexts.next
            iconName: "skip_next"
            mirroredIcon: true
            color: AppTheme.scheme.onSurface
            disabledColor: AppTheme.translucentSurfaceColor
            available: body.controller.stepEnabled
            onClicked: body.controller.barAction("next")
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 20
        Layout.bottomMargin: 16
        Layout.leftMargin: body.wide ? 0 : 16
        Layout.rightMargin: body.wide ? 0 : 16
        spacing: 0

        Label {
            objectName: "remoteItemName"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: body.controller.itemName
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font.pixelSize: AppTheme.typeScale.titleLarge
            color: AppTheme.scheme.onSurface
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            visible: text.length > 0
            text: body.controller.albumName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: AppTheme.onSurfaceVariantColor
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            visible: text.length > 0
            text: body.controller.takenText
            textFormat: Text.PlainText
            color: AppTheme.onSurfaceVariantColor
        }
        Label {
            objectName: "remoteStatus"
            Layout.fillWidth: true
            Layout.topMargin: 4
            horizontalAlignment: Text.AlignHCenter
            text: body.controller.statusText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: body.controller.controlAvailable ? AppTheme.scheme.primary
                                                                           : AppTheme.onSurfaceVariantColor
        }
    }

    Row {
        Layout.alignment: Qt.AlignHCenter
        spacing: 4

        RemoteToolButton {
            objectName: "remoteInterval"
            label: SlideshowTexts.interval
            iconName: "timer"
            available: body.controller.controlAvailable
            onClicked: body.controller.openIntervalDialog()
        }
        RemoteToolButton {
            objectName: "remoteTransition"
            label: SlideshowTexts.transition
            iconName: "animation"
            available: body.controller.controlAvailable
            onClicked: body.controller.openTransitionDialog()
        }
        RemoteToolButton {
            objectName: "remoteLoop"
            label: SlideshowTexts.loop
            iconName: "repeat"
            active: body.controller.loop
            available: body.controller.controlAvailable
            onClicked: body.controller.barAction("loop")
        }
        RemoteToolButton {
            objectName: "remoteShuffle"
            label: body.controller.shuffleLabel
            iconName: "shuffle"
            active: body.controller.shuffle
            available: body.controller.shuffleEnabled
            onClicked: body.controller.barAction("shuffle")
        }
        RemoteToolButton {
            objectName: "remoteFullscreen"
            visible: body.controller.desktopTarget
            label: SlideshowTexts.fullscreen
            iconName: body.controller.fullscreen ? "fullscreen_exit" : "fullscreen"
            active: body.controller.fullscreen
            available: body.controller.controlAvailable
            onClicked: body.controller.barAction("fullscreen")
        }
    }
}
