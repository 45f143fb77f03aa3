import QtQuick
import QtQuick.Controls
import Vistrela

// The round icon button over a card's collage (its menu, its selection mark, its unpin button): a
// translucent surface that the photos show through, pressed in the primary colour.
AbstractButton {
    id: button

    property string iconName
    property color iconColor: AppTheme.onSurfaceVariantColor
    property string tip
    // While the menu the button opened is shown, which the tooltip would cover.
    property bool tipHidden: false
    // Inside the round background.
    property real inner: 6
    property real iconSize: 20

    implicitWidth: iconSize + 2 * inner
    implicitHeight: iconSize + 2 * inner
    hoverEnabled: true
    Accessible.name: tip
    ToolTip.text: tip
    ToolTip.visible: hovered && !tipHidden && tip.length > 0
    ToolTip.delay: 500

    background: Rectangle {
        radius: width / 2
        color: Qt.alpha(AppTheme.scheme.surfaceContainerHigh, AppTheme.dark ? 0.5 : 0.72)

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: AppTheme.scheme.primary
            opacity: button.pressed ? 0.16 : button.hovered ? 0.08 : 0
        }
    }
    contentItem: AppIcon {
        name: button.iconName
        size: button.iconSize
        color: button.iconColor
    }
}
