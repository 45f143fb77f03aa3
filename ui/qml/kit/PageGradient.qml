import QtQuick
import QtQuick.Shapes
import Vistrela

// The page background gradient of the theme, over the size of a page: primary fading into the surface
// and a trace of secondary, tilted by 15 degrees against the reading direction.
Shape {
    id: gradient

    readonly property real angle: (gradient.LayoutMirroring.enabled ? 1 : -1) * 0.2617993877991494
    readonly property real halfX: -Math.sin(angle) * height / 2
    readonly property real halfY: Math.cos(angle) * height / 2

    ShapePath {
        strokeWidth: -1
        startX: 0
        startY: 0

        fillGradient: LinearGradient {
            spread: ShapeGradient.PadSpread
            x1: gradient.width / 2 - gradient.halfX
            y1: gradient.height / 2 - gradient.halfY
            x2: gradient.width / 2 + gradient.halfX
            y2: gradient.height / 2 + gradient.halfY

            GradientStop {
                position: 0
                color: Qt.alpha(AppTheme.scheme.primary, 0.1)
            }
            GradientStop {
                position: 0.32
                color: Qt.alpha(AppTheme.scheme.surface, AppTheme.dark ? 0.06 : 0.04)
            }
            GradientStop {
                position: 1
                color: Qt.alpha(AppTheme.scheme.secondary, AppTheme.dark ? 0.03 : 0.02)
            }
        }

        PathLine {
            x: gradient.width
            y: 0
        }
        PathLine {
            x: gradient.width
            y: gradient.height
        }
        PathLine {
            x: 0
            y: gradient.height
        }
        PathLine {
            x: 0
            y: 0
        }
    }
}
