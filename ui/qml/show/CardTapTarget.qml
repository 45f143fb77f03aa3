import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// The tap target over a whole card: the Material ripple, kept within the card's rounded corners.
AbstractButton {
    id: target

    property real radius: 16

    focusPolicy: Qt.StrongFocus
    background: Ripple {
        clipRadius: target.radius
        width: target.width
        height: target.height
        pressed: target.pressed
        anchor: target
        active: target.down || target.visualFocus || target.hovered
        color: target.Material.rippleColor
    }
}
