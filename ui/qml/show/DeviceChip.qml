import QtQuick
import QtQuick.Controls
import Vistrela

// One fact of a device tile (its model, its address) in a small outlined chip; the text is plain text.
Rectangle {
    id: chip

    property string text

    implicitWidth: label.implicitWidth + 2 * AppTheme.spacing.medium
    implicitHeight: 32
    radius: 8
    color: "transparent"
    border.width: 1
    border.color: AppTheme.outlineVariantColor

    Label {
        id: label

        anchors.centerIn: parent
        width: Math.min(implicitWidth, chip.width - 2 * AppTheme.spacing.medium)
        text: chip.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: AppTheme.typeScale.labelLarge
        color: AppTheme.onSurfaceVariantColor
    }
}
