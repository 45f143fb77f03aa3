import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// The show tab's quick options: three slideshow settings as switches, and "Close".
TitledSheet {
    id: panel

    required property QuickOptionsController controller
    readonly property var texts: StartScreenState.home.texts

    objectName: "quickOptionsPanel"
    title: texts.quickOptions ?? ""
    maxWidth: 440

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
        color: Kit.outlineVariantColor(AppTheme.scheme)
    }

    Button {
        Layout.fillWidth: true
        text: panel.texts.close ?? ""
        highlighted: true
        onClicked: panel.close()
    }
}
