import QtQuick
import QtQuick.Controls
import Vistrela

// Play / pause with a ring that fills over one slide interval while the show plays: it starts again at
// every new photo and every new interval. Callers make a new one for a new play order. Without an action
// it is not available and shows play.
ToolTipPlace {
    id: progress

    property bool active: false
    property int index: 0
    property int intervalSeconds: 5
    property real size: 96
    property real iconSize: 56
    // Over a photo: the accent fill, white when disabled.
    property bool overlayStyle: false
    property string toolTipText

    readonly property color fillColor: !available ? (overlayStyle ? Qt.rgba(1, 1, 1, 0.10)
                                                                : Qt.alpha(AppTheme.scheme.onSurface, 0.12))
                                                : overlayStyle ? AppTheme.accentFillColor : AppTheme.scheme.primary
    readonly property color foregroundColor: !available ? (overlayStyle ? Qt.rgba(1, 1, 1, 0.30)
                                                                      : AppTheme.translucentSurfaceColor)
                                                      : overlayStyle ? AppTheme.onAccentFillColor
                                                                     : AppTheme.scheme.onPrimary

    signal clicked

    function restart() {
        ringAnimation.stop();
        ring.value = 0;
        if (active && intervalSeconds > 0)
            ringAnimation.start();
    }

    implicitWidth: size
    implicitHeight: size
    label: toolTipText
    controlHovered: button.hovered
    onActiveChanged: restart()
    onIndexChanged: restart()
    onIntervalSecondsChanged: restart()
    Component.onCompleted: restart()

    RoundButton {
        id: button

        objectName: "intervalProgressButton"
        anchors.centerIn: parent
        width: progress.size - 16
        height: progress.size - 16
        focusPolicy: Qt.NoFocus
        enabled: progress.available
        Accessible.name: progress.toolTipText
        background: Rectangle {
            radius: width / 2
            color: progress.fillColor

            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: progress.foregroundColor
                opacity: button.pressed ? 0.12 : button.hovered ? 0.08 : 0
            }
        }
        contentItem: AppIcon {
            name: progress.active ? "pause" : "play_arrow"
            size: progress.iconSize
            color: progress.foregroundColor
        }
        onClicked: progress.clicked()
    }

    ProgressRing {
        id: ring

        anchors.fill: parent
        anchors.margins: 3
        visible: progress.active
        value: 0
        color: progress.fillColor
        trackColor: Qt.alpha(progress.overlayStyle ? "white" : progress.fillColor, 0.2)
        Accessible.ignored: true
    }

    NumberAnimation {
        id: ringAnimation

        target: ring
        property: "value"
        from: 0
        to: 1
        duration: progress.intervalSeconds * 1000
    }
}
