import QtQuick
import QtQuick.Controls
import Vistrela

// A button of the player's bar over the photo: a white icon (dimmed when disabled) with its label as
// tooltip; when active, the icon in the accent colour on a faint white circle. It takes no keyboard
// focus, so that the player's keys reach the player.
ToolButton {
    id: button

    property string label
    property string iconName
    property bool active: false
    property color accentColor: AppTheme.accentFillColor

    focusPolicy: Qt.NoFocus
    implicitWidth: AppTheme.sizes.touchTarget
    implicitHeight: AppTheme.sizes.touchTarget
    Accessible.name: label
    ToolTip.text: label
    ToolTip.visible: hovered && label.length > 0
    ToolTip.delay: 500

    contentItem: Item {
        Rectangle {
            anchors.centerIn: parent
            width: 40
            height: 40
            radius: 20
            visible: button.active
            color: Qt.rgba(1, 1, 1, 0.12)
        }
        AppIcon {
            anchors.centerIn: parent
            name: button.iconName
            color: !button.enabled ? Qt.rgba(1, 1, 1, 0.38) : button.active ? button.accentColor : "white"
        }
    }
}
