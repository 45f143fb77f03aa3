import QtQuick
import QtQuick.Controls
import Vistrela

// The theme entry: the mode in effect below the title and a button each for light, system and dark. A
// button chooses its mode; a tap elsewhere on the row moves on to the next mode.
SettingsListRow {
    id: selector

    // "light", "system" or "dark".
    property string mode

    signal chosen(string mode)
    signal cycled

    // The button of one mode; the stored mode is the one pressed.
    component ModeButton: ToolButton {
        id: choice

        property string choiceMode
        property string iconName
        property string label
        property string current

        signal chosen(string mode)

        objectName: "themeMode_" + choiceMode
        checked: current === choiceMode
        implicitWidth: AppTheme.sizes.touchTarget
        implicitHeight: AppTheme.sizes.touchTarget
        contentItem: AppIcon {
            name: choice.iconName
            color: choice.checked ? AppTheme.scheme.primary : AppTheme.onSurfaceVariantColor
        }
        background: Rectangle {
            radius: width / 2
            color: choice.checked ? Qt.alpha(AppTheme.scheme.primary, 0.14)
                                  : choice.hovered ? Qt.alpha(AppTheme.scheme.onSurface, 0.08) : "transparent"
        }
        Accessible.name: label
        ToolTip.text: label
        ToolTip.visible: hovered
        ToolTip.delay: 500
        onClicked: chosen(choiceMode)
    }

    iconName: "brightness_6"
    title: SettingsTexts.theme
    onClicked: cycled()

    ModeButton {
        choiceMode: "light"
        iconName: "light_mode"
        label: SettingsTexts.themeLight
        current: selector.mode
        onChosen: mode => selector.chosen(mode)
    }
    ModeButton {
        choiceMode: "system"
        iconName: "brightness_auto"
        label: SettingsTexts.themeSystem
        current: selector.mode
        onChosen: mode => selector.chosen(mode)
    }
    ModeButton {
        choiceMode: "dark"
        iconName: "dark_mode"
        label: SettingsTexts.themeDark
        current: selector.mode
        onChosen: mode => selector.chosen(mode)
    }
}
