import QtQuick
import QtQuick.Controls
import Vistrela

// Previous or next over the photo: a white 40 px icon in a 96 px square, dimmed when disabled, with its
// label as tooltip; no keyboard focus, so that the player's keys reach the player.
ToolButton {
    id: button

    property string label
    property string iconName
    // Arrows that point along the reading direction.
    property bool mirroredIcon: false
    property color color: "white"
    property color disabledColor: Qt.rgba(1, 1, 1, 0.38)

    focusPolicy: Qt.NoFocus
    implicitWidth: 96
    implicitHeight: 96
    Accessible.name: label
    ToolTip.text: label
    ToolTip.visible: hovered && label.length > 0
    ToolTip.delay: 500
    contentItem: AppIcon {
        name: button.iconName
        size: 40
        mirrored: button.mirroredIcon && button.mirrored
        color: button.enabled ? button.color : button.disabledColor
    }
}
