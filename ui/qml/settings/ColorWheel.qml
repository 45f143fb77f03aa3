import QtQuick
import QtQuick.Shapes
import Vistrela

// A hue ring of 216 with a square of saturation and value inside it. Dragging either reports the colour
// under the pointer; the colour shown follows `color` while nothing is dragged.
Item {
    id: wheel

    property color color
    readonly property real ringWidth: 16
    readonly property real radius: width / 2
    readonly property real squareSide: Math.floor((radius - ringWidth) * Math.SQRT2) - 8
    property real hue: 0
    property real saturation: 1
    property real value: 1
    property bool dragging: false

    signal moved(color color)

    function follow() {
        if (dragging)
            return;
        // A grey has no hue of its own: the ring keeps the one it had.
        if (color.hsvHue >= 0)
            hue = color.hsvHue;
        saturation = color.hsvSaturation;
        value = color.hsvValue;
    }

    function report() {
        moved(Qt.hsva(hue, saturation, value, 1));
    }

    implicitWidth: 216
    implicitHeight: 216
    onColorChanged: follow()
    Component.onCompleted: follow()

    Shape {
        anchors.fill: parent

        ShapePath {
            strokeWidth: -1
            fillRule: ShapePath.OddEvenFill
            // Counter-clockwise from three o'clock, as the hue grows.
            fillGradient: ConicalGradient {
                centerX: wheel.radius
                centerY: wheel.radius
                angle: 0

                GradientStop {
                    position: 0
                    color: "#ff0000"
                }
                GradientStop {
                    position: 1 / 6
                    color: "#ffff00"
                }
                GradientStop {
                    position: 2 / 6
                    color: "#00ff00"
                }
                GradientStop {
                    position: 3 / 6
                    color: "#00ffff"
                }
                GradientStop {
                    position: 4 / 6
                    color: "#0000ff"
                }
                GradientStop {
                    position: 5 / 6
                    color: "#ff00ff"
                }
                GradientStop {
                    position: 1
                    color: "#ff0000"
                }
            }

            PathAngleArc {
                centerX: wheel.radius
                centerY: wheel.radius
                radiusX: wheel.radius
                radiusY: wheel.radius
                startAngle: 0
                sweepAngle: 360
            }
            PathMove {
                x: wheel.radius + wheel.radius - wheel.ringWidth
                y: wheel.radius
            }
            PathAngleArc {
                centerX: wheel.radius
                centerY: wheel.radius
                radiusX: wheel.radius - wheel.ringWidth
                radiusY: wheel.radius - wheel.ringWidth
                startAngle: 0
                sweepAngle: 360
            }
        }
    }

    // The hue's place on the ring.
    Rectangle {
        readonly property real angle: -wheel.hue * 2 * Math.PI
        readonly property real middle: wheel.radius - wheel.ringWidth / 2

        x: wheel.radius + Math.cos(angle) * middle - width / 2
        y: wheel.radius + Math.sin(angle) * middle - height / 2
        width: wheel.ringWidth + 4
        height: width
        radius: width / 2
        color: Qt.hsva(wheel.hue, 1, 1, 1)
        border.width: 2
        border.color: "white"
    }

    MouseArea {
        anchors.fill: parent
        // Only the ring: presses inside it belong to the square.
        function onRing(mouse) {
            const dx = mouse.x - wheel.radius;
            const dy = mouse.y - wheel.radius;
            const distance = Math.sqrt(dx * dx + dy * dy);
            return distance <= wheel.radius && distance >= wheel.radius - wheel.ringWidth - 6;
        }
        function pick(mouse) {
            const angle = Math.atan2(-(mouse.y - wheel.radius), mouse.x - wheel.radius);
            wheel.hue = ((angle / (2 * Math.PI)) + 1) % 1;
            wheel.report();
        }
        onPressed: mouse => {
            mouse.accepted = onRing(mouse);
            if (mouse.accepted) {
                wheel.dragging = true;
                pick(mouse);
            }
        }
        onPositionChanged: mouse => pick(mouse)
        onReleased: wheel.dragging = false
        onCanceled: wheel.dragging = false
    }

    Rectangle {
        id: square

        anchors.centerIn: parent
        width: wheel.squareSide
        height: wheel.squareSide
        radius: 4
        border.width: 1
        border.color: AppTheme.outlineVariantColor
        gradient: Gradient {
            orientation: Gradient.Horizontal

            GradientStop {
                position: 0
                color: "white"
            }
            GradientStop {
                position: 1
                color: Qt.hsva(wheel.hue, 1, 1, 1)
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 4
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: "transparent"
                }
                GradientStop {
                    position: 1
                    color: "black"
                }
            }
        }

        // The saturation's and value's place in the square.
        Rectangle {
            x: wheel.saturation * square.width - width / 2
            y: (1 - wheel.value) * square.height - height / 2
            width: 14
            height: 14
            radius: 7
            color: Qt.hsva(wheel.hue, wheel.saturation, wheel.value, 1)
            border.width: 2
            border.color: "white"
        }

        MouseArea {
            anchors.fill: parent
            function pick(mouse) {
                wheel.saturation = Math.max(0, Math.min(1, mouse.x / square.width));
                wheel.value = Math.max(0, Math.min(1, 1 - mouse.y / square.height));
                wheel.report();
            }
            onPressed: mouse => {
                wheel.dragging = true;
                pick(mouse);
            }
            onPositionChanged: mouse => pick(mouse)
            onReleased: wheel.dragging = false
            onCanceled: wheel.dragging = false
        }
    }
}
