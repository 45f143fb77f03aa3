import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// The player's controls over the photo: a top bar with the position and the show's options, the strip
// of thumbnails, and previous, play / pause and next below. Between them the photo stays visible and
// can be tapped. Every use keeps the controls up; the buttons take no keyboard focus, so that the keys
// reach the player.
Item {
    id: bar

    required property SlideshowPlayerController controller

    readonly property int count: controller.count

    // A press or a wheel turn anywhere on the bar's parts keeps it up; the photo behind does not take
    // it as a tap.
    component BarArea: MouseArea {
        required property SlideshowPlayerController controller

        onPressed: mouse => controller.barTouched()
        onWheel: wheel => {
            controller.barTouched();
            wheel.accepted = false;
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The top bar.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: topRow.implicitHeight + 8
            color: Qt.rgba(0, 0, 0, 0.54)

            BarArea {
                anchors.fill: parent
                controller: bar.controller
            }
            Flickable {
                id: topScroller

                anchors.fill: parent
                anchors.margins: 4
                contentWidth: topRow.width
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentWidth > width
                clip: true
                onMovementStarted: bar.controller.scrollStarted(topScroller)
                onMovementEnded: bar.controller.scrollEnded(topScroller)

                RowLayout {
                    id: topRow

                    width: Math.max(implicitWidth, topScroller.width)
                    spacing: 0

                    PlayerBarButton {
                        objectName: "playerClose"
                        label: CommonTexts.close
                        iconName: "close"
                        available: !bar.controller.ending
                        onClicked: bar.controller.end()
                    }
                    Label {
                        objectName: "playerPosition"
                        Layout.fillWidth: true
                        leftPadding: 4
                        rightPadding: 4
                        text: bar.controller.positionText
                        textFormat: Text.PlainText
                        // Digits have no direction of their own: the text stands at the row's start, by
                        // the close button, in either reading direction.
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: "white"
                        font.pixelSize: AppTheme.typeScale.titleLarge
                    }
                    PlayerBarButton {
                        objectName: "playerInterval"
                        label: SlideshowTexts.interval
                        iconName: "timer"
                        onClicked: bar.controller.openIntervalDialog()
                    }
                    PlayerBarButton {
                        objectName: "playerTransition"
                        label: SlideshowTexts.transition
                        iconName: "animation"
                        onClicked: bar.controller.openTransitionDialog()
                    }
                    PlayerBarButton {
                        objectName: "playerLoop"
                        label: SlideshowTexts.loop
                        iconName: "repeat"
                        active: bar.controller.loop
                        onClicked: bar.controller.barAction("loop")
                    }
                    PlayerBarButton {
                        objectName: "playerShuffle"
                        label: !bar.controller.shuffleSupported
                               ? SlideshowTexts.shuffleUnsupported : SlideshowTexts.shuffle
                        iconName: "shuffle"
                        active: bar.controller.shuffle
                        available: bar.controller.canShuffle
                        onClicked: bar.controller.barAction("shuffle")
                    }
                    PlayerBarButton {
                        objectName: "playerFullscreen"
                        visible: bar.controller.desktop
                        label: SlideshowTexts.fullscreen
                        iconName: bar.controller.fullscreen ? "fullscreen_exit" : "fullscreen"
                        active: bar.controller.fullscreen
                        onClicked: bar.controller.barAction("fullscreen")
                    }
                }
            }
        }

        // The photo shows through here.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        ThumbnailStrip {
            id: strip

            objectName: "playerStrip"
            Layout.fillWidth: true
            Layout.preferredHeight: 116
            visible: bar.count > 0
            model: bar.controller.strip
            currentPosition: bar.controller.position
            orderRevision: bar.controller.orderRevision
            onSelected: position => bar.controller.jump(position)
            onMovementStarted: bar.controller.scrollStarted(strip)
            onMovementEnded: bar.controller.scrollEnded(strip)

            BarArea {
                anchors.fill: parent
                z: -1
                controller: bar.controller
            }
        }

        // Previous, play / pause and next.
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            Layout.maximumWidth: bar.width - 16
            implicitWidth: bottomRow.implicitWidth + 16
            implicitHeight: bottomRow.implicitHeight + 12
            radius: 16
            color: Qt.rgba(0, 0, 0, 0.54)

            BarArea {
                anchors.fill: parent
                controller: bar.controller
            }
            Row {
                id: bottomRow

                anchors.centerIn: parent
                spacing: 8

                PlayerStepButton {
                    objectName: "playerPrevious"
                    label: CommonTexts.previous
                    iconName: "skip_previous"
                    mirroredIcon: true
                    available: bar.count > 1
                    onClicked: bar.controller.barAction("previous")
                }
                IntervalProgress {
                    objectName: "playerPlayPause"
                    // A new play order starts a fresh ring.
                    property int orderRevision: bar.controller.orderRevision
                    onOrderRevisionChanged: restart()
                    active: bar.controller.playing && bar.count > 1
                    index: bar.controller.position
                    intervalSeconds: bar.controller.intervalSeconds
                    overlayStyle: true
                    toolTipText: active ? SlideshowTexts.pause : SlideshowTexts.play
                    available: bar.count > 1
                    onClicked: bar.controller.barAction("playing")
                }
                PlayerStepButton {
                    objectName: "playerNext"
                    label: CommonTexts.next
                    iconName: "skip_next"
                    mirroredIcon: true
                    available: bar.count > 1
                    onClicked: bar.controller.barAction("next")
                }
            }
        }
    }
}
