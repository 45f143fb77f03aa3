import QtQuick
import Vistrela

// The pin icon, struck through for "Unpin": the icon font has no glyph of its own for it.
Item {
    id: pin

    property bool struck: false
    property real size: AppTheme.sizes.icon
    property color color: AppTheme.scheme.onSurface

    implicitWidth: size
    implicitHeight: size

    AppIcon {
        anchors.centerIn: parent
        name: "push_pin"
        size: pin.size
        color: pin.color
    }
    Rectangle {
        visible: pin.struck
        anchors.centerIn: parent
        width: pin.size * 1.15
        height: Math.max(2, pin.size / 12)
        radius: height / 2
        rotation: -45
        color: pin.color
    }
}
