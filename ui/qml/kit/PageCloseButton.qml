import QtQuick
import QtQuick.Controls
import Vistrela

// The close button of a page: the close icon with the tooltip "Close"; disabled without an action.
ToolButton {
    id: button

    // Called on a click; none disables the button.
    property var closeAction: null

    objectName: "pageCloseButton"
    enabled: typeof closeAction === "function"
    implicitWidth: Math.max(AppTheme.sizes.touchTarget, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(AppTheme.sizes.touchTarget, implicitContentHeight + topPadding + bottomPadding)
    contentItem: AppIcon {
        name: "close"
        color: button.enabled ? AppTheme.scheme.onSurface : AppTheme.translucentSurfaceColor
    }
    Accessible.name: CommonTexts.close
    ToolTip.text: CommonTexts.close
    ToolTip.visible: hovered
    ToolTip.delay: 500
    onClicked: {
        if (typeof closeAction === "function")
            closeAction.call(button);
    }
}
