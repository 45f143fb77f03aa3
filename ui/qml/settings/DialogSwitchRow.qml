import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// A switch with its label, and an optional second line below it, across a dialog's width; the switch
// sits at the row's end.
SwitchDelegate {
    id: row

    property string label
    // None when empty.
    property string detail
    readonly property real indicatorSpace: indicator ? indicator.width + spacing : 0

    Layout.fillWidth: true
    padding: 0
    text: label
    Accessible.name: label

    contentItem: Column {
        leftPadding: row.mirrored ? row.indicatorSpace : 0
        rightPadding: row.mirrored ? 0 : row.indicatorSpace
        spacing: 2

        Label {
            width: parent.width - parent.leftPadding - parent.rightPadding
            text: row.label
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: AppTheme.typeScale.bodyLarge
            color: row.enabled ? AppTheme.scheme.onSurface : AppTheme.translucentSurfaceColor
        }
        Label {
            width: parent.width - parent.leftPadding - parent.rightPadding
            visible: row.detail.length > 0
            text: row.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: AppTheme.typeScale.labelLarge
            color: AppTheme.onSurfaceVariantColor
        }
    }
}
