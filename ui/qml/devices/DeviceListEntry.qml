import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// An entry of the add-device dialog: an icon and a label on one line.
ItemDelegate {
    id: entry

    // The entry's candidate, when it stands for one.
    property string key
    property string label
    property string iconName

    leftPadding: AppTheme.spacing.small
    rightPadding: AppTheme.spacing.small
    Accessible.name: label

    contentItem: RowLayout {
        spacing: AppTheme.spacing.large

        AppIcon {
            name: entry.iconName
            color: AppTheme.scheme.primary
        }

        Label {
            Layout.fillWidth: true
            text: entry.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: AppTheme.typeScale.bodyLarge
            color: AppTheme.scheme.onSurface
        }
    }
}
