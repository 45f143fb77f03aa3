import QtQuick

// Paints the four corners of the box it fills outside a rounded outline in the colour behind the box,
// so that a photo under it shows with rounded corners.
Item {
    id: corners

    property real radius: 16
    property color color

    RoundedCorner {
        radius: corners.radius
        color: corners.color
    }
    RoundedCorner {
        x: corners.width - width
        rotation: 90
        radius: corners.radius
        color: corners.color
    }
    RoundedCorner {
        x: corners.width - width
        y: corners.height - height
        rotation: 180
        radius: corners.radius
        color: corners.color
    }
    RoundedCorner {
        y: corners.height - height
        rotation: 270
        radius: corners.radius
        color: corners.color
    }
}
