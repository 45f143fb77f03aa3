import QtQuick
import QtQuick.Shapes

// One corner outside a rounded outline, filled: drawn for the top-left corner and turned for the others.
Shape {
    id: corner

    property real radius: 16
    property color color

    width: radius
    height: radius
    layer.enabled: true
    layer.samples: 4

    ShapePath {
        strokeWidth: -1
        fillColor: corner.color
        startX: 0
        startY: 0

        PathLine {
            x: corner.radius
            y: 0
        }
        PathArc {
            x: 0
            y: corner.radius
            radiusX: corner.radius
            radiusY: corner.radius
            direction: PathArc.Counterclockwise
        }
        PathLine {
            x: 0
            y: 0
        }
    }
}
