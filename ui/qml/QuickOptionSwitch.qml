import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// One row of the quick options: the setting's name and its switch.
SwitchDelegate {
    id: row

    property string label

    Layout.fillWidth: true
    text: label
    Accessible.name: label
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
