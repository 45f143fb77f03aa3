import QtQuick
import QtQuick.Controls
import Vistrela

// A small information icon; pointing at it shows its hint as a tooltip.
AppIcon {
    id: icon

    property string hint

    name: "info_outline"
    size: 18
    color: AppTheme.onSurfaceVariantColor
    ToolTip.text: hint
    ToolTip.visible: hover.hovered
    ToolTip.delay: 300

    HoverHandler {
        id: hover
    }
}
