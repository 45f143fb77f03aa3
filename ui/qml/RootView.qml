import QtQuick
import QtQuick.Controls.Material
import Vistrela

// The root of the program's window: the theme of the seed colour (light or dark), the page stack over
// the start screen, the dialog layer and the snack-bar host, inside the program's root key bindings.
// The pages paint their own background gradient; the surface here only fills what no page covers.
AppShortcuts {
    id: shortcuts

    readonly property var scheme: AppTheme.scheme
    // Qt.application is Qt Quick's application object here, which has a layoutDirection; qmllint knows
    // only the plainer one of QtQml.
    // qmllint disable type
    readonly property bool rightToLeft: Qt.application.layoutDirection === Qt.RightToLeft
    // qmllint enable type

    focus: true
    navigator: Navigator.pages
    LayoutMirroring.enabled: rightToLeft
    LayoutMirroring.childrenInherit: true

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

    PageStack {
        id: pageStack

        objectName: "pageStack"
        anchors.fill: parent
        focus: true
        pages: Navigator.pages
        initialItem: StartScreen {}
    }

    DialogLayer {
        anchors.fill: parent
        dialogs: Navigator.dialogs
    }

    SnackBarHost {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 32, 560)
        bars: Navigator.snackBars
    }
}
