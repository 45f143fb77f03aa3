import QtQuick
import QtQuick.Controls
import Vistrela

// The close button of a page: the close icon with the tooltip "Close"; disabled without an action.
ToolButton {
    id: button

    // Untyped, so that qmllint reads its colours as colours.
    readonly property var scheme: AppTheme.scheme

    // Called on a click; none disables the button.
    property var closeAction: null

    objectName: "pageCloseButton"
    enabled: typeof closeAction === "function"
    implicitWidth: Math.max(48, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(48, implicitContentHeight + topPadding + bottomPadding)
    contentItem: AppIcon {
        name: "close"
        color: button.enabled ? button.scheme.onSurface : Kit.translucentSurfaceColor(button.scheme)
    }
    Accessible.name: KitTexts.close
    ToolTip.text: KitTexts.close
    ToolTip.visible: hovered
    ToolTip.delay: 500
    onClicked: {
        if (typeof closeAction === "function")
            closeAction.call(button);
    }
}
