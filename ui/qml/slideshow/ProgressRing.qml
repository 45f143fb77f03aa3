import QtQuick
import QtQuick.Shapes

// A round progress ring with round caps: the share done, or a turning arc while there is nothing to
// count (a negative value).
Item {
    id: ring

    // 0 .. 1; negative spins without a value.
    property real value: -1
    property color color: "white"
    property color trackColor: "transparent"
    property real strokeWidth: 5

    readonly property bool indeterminate: value < 0
    readonly property real radius: Math.max(0, Math.min(width, height) / 2 - strokeWidth / 2)

    implicitWidth: 96
    implicitHeight: 96

    Shape {
        anchors.fill: parent

        ShapePath {
            strokeColor: ring.trackColor
            strokeWidth: ring.strokeWidth
            fillColor: "transparent"
            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: ring.radius
                radiusY: ring.radius
                startAngle: 0
                sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: ring.color
            strokeWidth: ring.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: ring.radius
                radiusY: ring.radius
                startAngle: ring.indeterminate ? spin.angle : -90
                sweepAngle: ring.indeterminate ? 100 : 360 * Math.max(0, Math.min(1, ring.value))
            }
        }
    }

    QtObject {
        id: spin

        property real angle: 0
    }

    NumberAnimation {
        target: spin
        property: "angle"
        from: 0
        to: 360
        duration: 1200
        loops: Animation.Infinite
        running: ring.indeterminate && ring.visible
    }
}
