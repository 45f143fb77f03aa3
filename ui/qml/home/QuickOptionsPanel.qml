import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The show tab's quick options: three slideshow settings as switches, and "Close".
TitledSheet {
    id: panel

    readonly property QuickOptionsController controller: StartScreenState.quickOptions
    readonly property HomePageTexts texts: StartScreenState.home.texts

    objectName: "quickOptionsPanel"
    title: texts.quickOptions
    maxWidth: 440
    // The sheet lies in the window's overlay, outside the root's theme.
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.scheme.primary
    Material.foreground: AppTheme.scheme.onSurface

    QuickOptionSwitch {
        label: panel.texts.fullscreen
        settings: panel.controller.settings
        key: "slideshow_fullscreen"
    }
    QuickOptionSwitch {
        label: panel.texts.autoplay
        settings: panel.controller.settings
        key: "slideshow_autoplay"
    }
    QuickOptionSwitch {
        label: panel.texts.saveToRecent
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
        text: KitTexts.close
        Accessible.name: text
        onClicked: panel.close()
    }
}
