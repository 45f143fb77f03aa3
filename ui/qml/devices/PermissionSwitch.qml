import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// A right of a favourite: its name, an information icon whose tooltip tells what it allows, and its
// switch.
SwitchDelegate {
    id: row

    property string label
    property string hint

    text: label
    Accessible.name: label
    Accessible.description: hint

    contentItem: RowLayout {
        spacing: AppTheme.spacing.small

        Label {
            text: row.label
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Layout.fillWidth: false
            Layout.maximumWidth: row.availableWidth - row.indicator.width - AppTheme.sizes.touchTarget - 2 * row.spacing
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: AppTheme.typeScale.bodyLarge
            color: AppTheme.scheme.onSurface
        }

        InfoHint {
            iconSize: 18
            text: row.hint
        }

        Item {
            Layout.fillWidth: true
            Layout.rightMargin: row.mirrored ? 0 : row.indicator.width + row.spacing
            Layout.leftMargin: row.mirrored ? row.indicator.width + row.spacing : 0
        }
    }
}
