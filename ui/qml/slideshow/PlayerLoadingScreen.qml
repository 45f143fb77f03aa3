import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// What the player shows until its show is ready: the share of photos prepared (or of the incoming list
// loaded) in a ring, "Preparing photos…" or the error, and for an incoming show the count loaded with
// "Retry" after a failed list. "Close" on a dark bar at the top ends the show.
Rectangle {
    id: screen

    required property SlideshowPlayerController controller


    color: "black"

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 0

        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 96
            implicitHeight: 96
            visible: !screen.controller.failed

            ProgressRing {
                objectName: "playerLoadingRing"
                anchors.fill: parent
                value: screen.controller.progress
                color: AppTheme.accentFillColor
            }
            Label {
                objectName: "playerLoadingPercent"
                anchors.centerIn: parent
                text: screen.controller.percentText
                textFormat: Text.PlainText
                color: "white"
            }
        }
        Label {
            objectName: "playerLoadingText"
            Layout.fillWidth: true
            Layout.topMargin: 16
            text: screen.controller.loadingText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.pixelSize: AppTheme.typeScale.bodyExtraLarge
        }
        Label {
            objectName: "playerLoadedCount"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: text.length > 0
            text: screen.controller.loadedText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: Qt.rgba(1, 1, 1, 0.70)
        }
        FilledButton {
            objectName: "playerRetry"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            visible: screen.controller.retryShown
            focusPolicy: Qt.NoFocus
            text: CommonTexts.retry
            fillColor: AppTheme.accentFillColor
            labelColor: AppTheme.onAccentFillColor
            onClicked: screen.controller.retryManifest()
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        implicitHeight: closeButton.implicitHeight + 8
        color: Qt.rgba(0, 0, 0, 0.54)

        PlayerBarButton {
            id: closeButton

            objectName: "playerLoadingClose"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 4
            label: CommonTexts.close
            iconName: "close"
            available: !screen.controller.ending
            onClicked: screen.controller.end()
        }
    }
}
