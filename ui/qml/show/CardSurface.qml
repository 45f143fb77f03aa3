import QtQuick
import QtQuick.Controls.Material.impl
import Vistrela

// A card's rounded surface: its colour, an outline when it has one, and the shadow of its elevation.
Item {
    id: card

    property color color: AppTheme.scheme.surface
    property color borderColor: "transparent"
    property real borderWidth: 0
    property real radius: 16
    property int elevation: 0

    Rectangle {
        id: surface

        anchors.fill: parent
        radius: card.radius
        color: card.color
    }

    // The shadow drawn beside the surface rather than as its layer's effect, so that the surface's own
    // properties stay in reach of the bindings here.
    ElevationEffect {
        anchors.fill: parent
        visible: card.elevation > 0
        elevation: card.elevation
        source: ShaderEffectSource {
            sourceItem: surface
            hideSource: card.elevation > 0
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: card.borderWidth > 0
        radius: card.radius
        color: "transparent"
        border.color: card.borderColor
        border.width: card.borderWidth
    }
}
