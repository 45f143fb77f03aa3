import QtQuick
import QtQuick.Controls.Material
import Vistrela

// The root of the program's window: the theme of the seed colour (light or dark), the page stack over
// the start screen, the dialog layer and the snack-bar host, inside the program's root key bindings.
// The pages paint their own background gradient; the surface here only fills what no page covers.
AppShortcuts {
    id: shortcuts

    focus: true
    navigator: Navigator.pages
    // The language's reading direction: every view below mirrors by it (Controls' mirrored).
    LayoutMirroring.enabled: Application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.primary: AppTheme.scheme.primary
    Material.accent: AppTheme.scheme.primary
    Material.background: AppTheme.scheme.surface
    Material.foreground: AppTheme.scheme.onSurface

    Rectangle {
        id: surface

        anchors.fill: parent
        color: AppTheme.scheme.surface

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
        anchors.bottomMargin: AppTheme.spacing.extraLarge
        width: Math.min(parent.width - 2 * AppTheme.spacing.large, 560)
        bars: Navigator.snackBars
    }
}
