import QtQuick
import QtQuick.Controls
import Vistrela

// An information icon beside a field or a switch: hovering or pressing it shows the hint below it.
ToolButton {
    id: hint

    property int iconSize: 20

    // The hint is the button's text, which its icon stands for.
    implicitWidth: AppTheme.sizes.touchTarget
    implicitHeight: AppTheme.sizes.touchTarget
    focusPolicy: Qt.NoFocus
    contentItem: AppIcon {
        name: "info"
        size: hint.iconSize
        color: AppTheme.onSurfaceVariantColor
    }
    Accessible.name: text
    Accessible.description: text

    ToolTip {
        id: tip

        visible: hint.hovered || hint.pressed
        y: hint.height / 2 + 30
        width: Math.min(300 + 2 * padding, implicitWidth)
        padding: 10
        contentItem: Label {
            text: hint.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.scheme.inverseOnSurface
        }
        background: Rectangle {
            radius: 4
            color: AppTheme.scheme.inverseSurface
        }
    }
}
