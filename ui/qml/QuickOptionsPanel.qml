import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The show tab's quick options: three slideshow settings as switches, and "Close".
TitledSheet {
    id: panel

    // Untyped, so that qmllint reads its colours as colours.
    readonly property var scheme: AppTheme.scheme

    readonly property QuickOptionsController controller: StartScreenState.quickOptions
    readonly property HomePageTexts texts: StartScreenState.home.texts

    objectName: "quickOptionsPanel"
    title: texts.quickOptions
    maxWidth: 440
    // The sheet lies in the window's overlay, outside the root's theme.
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: panel.scheme.primary
    Material.foreground: panel.scheme.onSurface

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
        color: Kit.outlineVariantColor(AppTheme.scheme)
    }

    Button {
        id: closeButton

        font.capitalization: Font.MixedCase

        Layout.fillWidth: true
        implicitHeight: 48
        text: KitTexts.close
        Accessible.name: text
        onClicked: panel.close()

        background: Rectangle {
            radius: height / 2
            color: panel.scheme.primary

            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: Qt.alpha(panel.scheme.onPrimary, closeButton.pressed ? 0.12 : closeButton.hovered ? 0.08 : 0)
            }
        }

        contentItem: Label {
            text: closeButton.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 14
            font.weight: Font.Medium
            color: panel.scheme.onPrimary
        }
    }
}
