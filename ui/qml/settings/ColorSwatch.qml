import QtQuick
import QtQuick.Controls
import Vistrela

// One colour of the palette, 40 × 40 with a thin border, ticked while it is the chosen one.
AbstractButton {
    id: swatch

    property color swatchColor
    // The swatch's name; a shade without one is named by its code.
    property string label
    property bool selected: false
    // Whether a dark tick shows better on the colour than a white one.
    readonly property bool light: (0.299 * swatchColor.r + 0.587 * swatchColor.g + 0.114 * swatchColor.b) > 0.6

    implicitWidth: 40
    implicitHeight: 40
    // The name shows on hover, also where the platform's style asks for no hover effects.
    hoverEnabled: true
    Accessible.name: label.length > 0 ? label : swatchColor.toString()
    ToolTip.text: label.length > 0 ? label : swatchColor.toString().slice(1).toUpperCase()
    ToolTip.visible: hovered
    ToolTip.delay: 800

    background: Rectangle {
        radius: 8
        color: swatch.swatchColor
        border.width: swatch.visualFocus ? 2 : 1
        border.color: swatch.visualFocus ? AppTheme.scheme.primary : AppTheme.outlineVariantColor
    }
    contentItem: AppIcon {
        visible: swatch.selected
        name: "check"
        color: swatch.light ? "black" : "white"
    }
}
