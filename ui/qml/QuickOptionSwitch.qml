import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// One row of the quick options: the setting's name and its switch.
SwitchDelegate {
    id: row

    // Untyped, so that qmllint reads its colours as colours.
    readonly property var scheme: AppTheme.scheme

    property string label

    Layout.fillWidth: true
    text: label
    Accessible.name: label
    contentItem: Label {
        text: row.label
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 16
        color: row.scheme.onSurface
        rightPadding: row.indicator.width + row.spacing
        verticalAlignment: Text.AlignVCenter
    }
}
