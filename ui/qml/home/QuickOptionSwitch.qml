import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// One row of the quick options: the setting's name and its switch, which shows and stores the setting.
SwitchDelegate {
    id: row

    property string label
    property alias settings: setting.settings
    property alias key: setting.key

    Layout.fillWidth: true
    text: label
    Accessible.name: label
    checked: setting.value === true
    onToggled: setting.value = checked

    SettingBinding {
        id: setting
    }

    contentItem: Label {
        text: row.label
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: AppTheme.typeScale.bodyLarge
        color: AppTheme.scheme.onSurface
        rightPadding: row.indicator.width + row.spacing
        verticalAlignment: Text.AlignVCenter
    }
}
