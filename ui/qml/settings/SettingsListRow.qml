import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// One entry of a settings section: its icon, its title, an optional value below the title and, at the
// end, what the entry shows there (a switch, a swatch, buttons). A tap anywhere runs the entry.
ItemDelegate {
    id: row

    property string iconName
    property string title
    // None when empty.
    property string subtitle
    // The icon's and the title's colour while enabled.
    property color tint: AppTheme.scheme.onSurface
    property bool mirrorIcon: false
    default property alias trailing: trailingRow.data

    Layout.fillWidth: true
    leftPadding: AppTheme.spacing.large
    rightPadding: AppTheme.spacing.large
    topPadding: AppTheme.spacing.small
    bottomPadding: AppTheme.spacing.small
    Accessible.name: title

    // The content is the row's own child: the trailing items' row, which rows fill, needs an id, and
    // the deferred contentItem takes none.
    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight
    }

    RowLayout {
        id: content

        x: row.leftPadding
        y: row.topPadding
        width: row.availableWidth
        height: row.availableHeight
        spacing: AppTheme.spacing.large

        AppIcon {
            name: row.iconName
            mirrored: row.mirrorIcon
            color: row.enabled ? row.tint : AppTheme.translucentSurfaceColor
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                // Title and value at the start of the row, whatever script each is in.
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                font.pixelSize: AppTheme.typeScale.bodyLarge
                color: row.enabled ? row.tint : AppTheme.translucentSurfaceColor
            }
            Label {
                Layout.fillWidth: true
                visible: row.subtitle.length > 0
                text: row.subtitle
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: AppTheme.typeScale.labelLarge
                color: row.enabled ? AppTheme.onSurfaceVariantColor : AppTheme.translucentSurfaceColor
            }
        }

        RowLayout {
            id: trailingRow

            visible: children.length > 0
            spacing: 0
        }
    }
}
