import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// The theme entry: the mode in effect below the title and a button each for light, system and dark. A
// button chooses its mode; a tap elsewhere on the row moves on to the next mode.
SettingsListRow {
    id: selector

    // "light", "system" or "dark".
    property string mode
    readonly property var choices: [
        {"mode": "light", "icon": "light_mode", "label": SettingsViewTexts.themeLight},
        {"mode": "system", "icon": "brightness_auto", "label": SettingsViewTexts.themeSystem},
        {"mode": "dark", "icon": "dark_mode", "label": SettingsViewTexts.themeDark}
    ]

    signal chosen(string mode)
    signal cycled

    iconName: "brightness_6"
    title: SettingsViewTexts.theme
    onClicked: cycled()

    Repeater {
        model: selector.choices

        ToolButton {
            id: choice

            required property var modelData

            objectName: "themeMode_" + modelData.mode
            checkable: true
            checked: selector.mode === modelData.mode
            implicitWidth: AppTheme.sizes.touchTarget
            implicitHeight: AppTheme.sizes.touchTarget
            contentItem: AppIcon {
                name: choice.modelData.icon
                color: choice.checked ? AppTheme.scheme.primary : AppTheme.onSurfaceVariantColor
            }
            background: Rectangle {
                radius: width / 2
                color: choice.checked ? Qt.alpha(AppTheme.scheme.primary, 0.14)
                                      : choice.hovered ? Qt.alpha(AppTheme.scheme.onSurface, 0.08) : "transparent"
            }
            Accessible.name: modelData.label
            ToolTip.text: modelData.label
            ToolTip.visible: hovered
            ToolTip.delay: 500
            onClicked: {
                // The mode's button stays pressed; the stored mode decides what shows.
                checked = Qt.binding(() => selector.mode === choice.modelData.mode);
                selector.chosen(modelData.mode);
            }
        }
    }
}
