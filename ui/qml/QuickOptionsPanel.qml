import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The show tab's quick options: three slideshow settings as switches, and "Close".
TitledSheet {
    id: panel

    readonly property QuickOptionsController controller: StartScreenState.quickOptions
    readonly property var texts: StartScreenState.home.texts

    objectName: "quickOptionsPanel"
    title: texts.quickOptions ?? ""
    maxWidth: 440
    // The sheet lies in the window's overlay, outside the root's theme.
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.scheme.primary
    Material.foreground: AppTheme.scheme.onSurface

    QuickOptionSwitch {
        label: panel.texts.fullscreen ?? ""
        checked: panel.controller.fullscreen
        onToggled: panel.controller.fullscreen = checked
    }
    QuickOptionSwitch {
        label: panel.texts.autoplay ?? ""
        checked: panel.controller.autoplay
        onToggled: panel.controller.autoplay = checked
    }
    QuickOptionSwitch {
        label: panel.texts.saveToRecent ?? ""
        checked: panel.controller.saveToRecent
        onToggled: panel.controller.saveToRecent = checked
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: AppTheme.outlineVariantColor
    }

    FilledButton {
        id: closeButton

        Layout.fillWidth: true
        implicitHeight: AppTheme.sizes.touchTarget
        text: panel.texts.close ?? ""
        Accessible.name: text
        onClicked: panel.close()
    }
}
