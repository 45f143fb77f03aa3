import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The show tab's quick options: three slideshow settings as switches, and "Close".
TitledSheet {
    id: panel

    readonly property QuickOptionsController controller: StartScreenState.quickOptions

    objectName: "quickOptionsPanel"
    title: SettingsTexts.quickOptions
    maxWidth: 440
    // The sheet lies in the window's overlay, outside the root's theme.
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.scheme.primary
    Material.foreground: AppTheme.scheme.onSurface

    QuickOptionSwitch {
        label: SlideshowTexts.fullscreen
        settings: panel.controller.settings
        key: "slideshow_fullscreen"
    }
    QuickOptionSwitch {
        label: SlideshowTexts.autoplay
        settings: panel.controller.settings
        key: "slideshow_autoplay"
    }
    QuickOptionSwitch {
        label: SettingsTexts.saveToRecent
        settings: panel.controller.settings
        key: "save_to_recent"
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
        text: CommonTexts.close
        Accessible.name: text
        onClicked: panel.close()
    }
}
