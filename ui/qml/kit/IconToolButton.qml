import QtQuick
import QtQuick.Controls
import Vistrela

// A button that is one icon of the table, with its tooltip (also its accessible name).
ToolButton {
    id: button

    property string iconName
    property real iconSize: AppTheme.sizes.icon
    property color iconColor: AppTheme.scheme.onSurfaceVariant
    property string tip

    implicitWidth: Math.max(AppTheme.sizes.touchTarget, iconSize + leftPadding + rightPadding)
    implicitHeight: Math.max(AppTheme.sizes.touchTarget, iconSize + topPadding + bottomPadding)
    contentItem: AppIcon {
        name: button.iconName
        size: button.iconSize
        color: button.enabled ? button.iconColor : AppTheme.translucentSurfaceColor
    }
    Accessible.name: tip
    LiveToolTip {
        text: button.tip
        shown: button.hovered
    }
}
