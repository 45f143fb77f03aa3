import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Shapes
import Vistrela

// The root of the program's window: the theme of the seed colour (light or dark), the background
// gradient, the start screen, the snack-bar host and the confirmation dialog, inside the program's root
// key bindings.
AppShortcuts {
    id: shortcuts

    readonly property var scheme: AppTheme.scheme
    // Qt.application is Qt Quick's application object here, which has a layoutDirection; qmllint knows
    // only the plainer one of QtQml.
    // qmllint disable type
    readonly property bool rightToLeft: Qt.application.layoutDirection === Qt.RightToLeft
    // qmllint enable type

    focus: true

    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.primary: scheme.primary
    Material.accent: scheme.primary
    Material.background: scheme.surface
    Material.foreground: scheme.onSurface

    Rectangle {
        id: surface

        anchors.fill: parent
        color: shortcuts.scheme.surface

        Behavior on color {
            ColorAnimation {
                duration: AppTheme.animationMilliseconds
            }
        }
    }

    // Primary fading into the surface and a trace of secondary, tilted by 15 degrees against the
    // reading direction.
    Shape {
        id: backgroundGradient

        readonly property real angle: (shortcuts.rightToLeft ? 1 : -1) * 0.2617993877991494
        readonly property real halfX: -Math.sin(angle) * height / 2
        readonly property real halfY: Math.cos(angle) * height / 2

        anchors.fill: parent

        ShapePath {
            strokeWidth: -1
            startX: 0
            startY: 0

            fillGradient: LinearGradient {
                spread: ShapeGradient.PadSpread
                x1: backgroundGradient.width / 2 - backgroundGradient.halfX
                y1: backgroundGradient.height / 2 - backgroundGradient.halfY
                x2: backgroundGradient.width / 2 + backgroundGradient.halfX
                y2: backgroundGradient.height / 2 + backgroundGradient.halfY

                GradientStop {
                    position: 0
                    color: Qt.alpha(shortcuts.scheme.primary, 0.1)
                }
                GradientStop {
                    position: 0.32
                    color: Qt.alpha(shortcuts.scheme.surface, AppTheme.dark ? 0.06 : 0.04)
                }
                GradientStop {
                    position: 1
                    color: Qt.alpha(shortcuts.scheme.secondary, AppTheme.dark ? 0.03 : 0.02)
                }
            }

            PathLine {
                x: backgroundGradient.width
                y: 0
            }
            PathLine {
                x: backgroundGradient.width
                y: backgroundGradient.height
            }
            PathLine {
                x: 0
                y: backgroundGradient.height
            }
            PathLine {
                x: 0
                y: 0
            }
        }
    }

    Page {
        id: startScreen

        anchors.fill: parent
        focus: true
        background: null
    }

    SnackBarHost {
        id: snackBars

        scheme: shortcuts.scheme
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 32, 560)
    }

    ConfirmationDialog {
        id: confirmation

        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
    }

    Connections {
        target: Navigator

        function onSnackBarRequested(message, error) {
            snackBars.show(message, error);
        }

        function onConfirmationRequested(id, title, message, confirmLabel, cancelLabel) {
            confirmation.ask(id, title, message, confirmLabel, cancelLabel);
        }
    }
}
