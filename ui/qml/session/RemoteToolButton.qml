import QtQuick
import QtQuick.Controls
import Vistrela

// An option of the remote control: an icon button with its label as tooltip, in the tonal fill while
// the option is on.
RoundButton {
    id: button

    property string label
    property string iconName
    property bool active: false

    flat: !active
    implicitWidth: 48
    implicitHeight: 48
    Accessible.name: label
    ToolTip.text: label
    ToolTip.visible: hovered && label.length > 0
    ToolTip.delay: 500
    background: Rectangle {
        radius: width / 2
        color: button.active ? AppTheme.scheme.secondaryContainer : "transparent"

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: AppTheme.scheme.onSurface
            opacity: button.pressed ? 0.12 : button.hovered ? 0.08 : 0
        }
    }
    contentItem: AppIcon {
        name: button.iconName
        color: !button.enabled ? AppTheme.translucentSurfaceColor
                               : button.active ? AppTheme.scheme.onSecondaryContainer : AppTheme.onSurfaceVariantColor
    }
}
