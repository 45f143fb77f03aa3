import QtQuick
import QtQuick.Controls
import Vistrela

// A previous or next arrow of the preview: a white chevron on a dark round button that stays readable
// on any photo, dimmed when there is nothing that way.
RoundButton {
    id: button

    property string iconName

    width: 56
    height: 56
    padding: 0
    focusPolicy: Qt.NoFocus
    contentItem: AppIcon {
        name: button.iconName
        size: 36
        mirrored: button.mirrored
        color: Qt.rgba(1, 1, 1, button.enabled ? 1 : 0.24)
    }
    background: Rectangle {
        radius: width / 2
        color: Qt.rgba(0, 0, 0, button.enabled ? (button.pressed ? 0.7 : button.hovered ? 0.62 : 0.54) : 0.26)
    }
    ToolTip.visible: hovered && enabled && ToolTip.text.length > 0
    ToolTip.delay: 500
}
