import QtQuick
import QtQuick.Controls
import Vistrela

// A settings entry with a switch at its end that shows the setting named by `key`. Moving the switch
// sets it; a tap elsewhere on the row sets the opposite of what it shows. A tile that does not store
// the value itself (storesValue false) only reports the new value through `changedTo`.
SettingsListRow {
    id: tile

    property alias settings: setting.settings
    property alias key: setting.key
    property bool storesValue: true
    readonly property bool value: setting.value === true

    signal changedTo(bool value)

    function change(value) {
        if (storesValue)
            setting.value = value;
        changedTo(value);
    }

    onClicked: change(!value)

    SettingBinding {
        id: setting
    }

    Switch {
        objectName: "settingSwitch"
        checked: tile.value
        Accessible.name: tile.title
        onToggled: tile.change(checked)
    }
}
