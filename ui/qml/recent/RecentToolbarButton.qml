import QtQuick
import QtQuick.Controls
import Vistrela

// An icon button of the selection toolbar, with its tooltip.
ToolButton {
    id: button

    property string iconName
    property string tip
    // While the menu the button opened is shown, which the tooltip would cover.
    property bool tipHidden: false

    implicitWidth: AppTheme.sizes.touchTarget
    implicitHeight: AppTheme.sizes.touchTarget
    Accessible.name: tip
    ToolTip.text: tip
    ToolTip.visible: hovered && !tipHidden && tip.length > 0
    ToolTip.delay: 500

    contentItem: AppIcon {
        name: button.iconName
        color: AppTheme.scheme.onSurface
        opacity: button.enabled ? 1 : 0.38
    }
}
