import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// One entry of the navigation list: its icon and label on a rounded indicator when selected.
ItemDelegate {
    id: entry

    property string label
    property string iconName
    property bool selected: false
    // The server warning's entry, in the error colour.
    property bool warning: false
    property color foreground: warning ? AppTheme.scheme.error
                                       : selected ? AppTheme.scheme.onSecondaryContainer : AppTheme.scheme.onSurfaceVariant

    implicitHeight: 56
    leftInset: AppTheme.spacing.medium
    rightInset: AppTheme.spacing.medium
    leftPadding: 28
    rightPadding: 28
    Accessible.name: label

    background: Rectangle {
        radius: height / 2
        color: entry.selected ? AppTheme.scheme.secondaryContainer
                              : entry.hovered ? Qt.alpha(AppTheme.scheme.onSurface, 0.08) : "transparent"
    }

    contentItem: RowLayout {
        spacing: AppTheme.spacing.medium

        AppIcon {
            name: entry.iconName
            color: entry.foreground
        }

        Label {
            Layout.fillWidth: true
            text: entry.label
            textFormat: Text.PlainText
            // Next to the icon, at the start side of the reading direction.
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            font.pixelSize: AppTheme.typeScale.labelLarge
            font.weight: Font.Medium
            color: entry.foreground
        }
    }
}
