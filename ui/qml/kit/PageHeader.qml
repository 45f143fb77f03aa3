import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// A page's app bar, 56 high and transparent: the page's buttons at the start, an optional icon, the
// title, and the page's buttons at the end. Over a main page it lies on a GradientBand that continues the
// page's gradient; over a dark backdrop it lets the backdrop through.
ToolBar {
    id: header

    property string title
    // A name of the icon table before the title; none when empty.
    property string icon
    property color foreground: AppTheme.scheme.onSurface
    // Off over a dark backdrop (the players).
    property bool gradientBand: true
    property alias leading: leadingRow.data
    property alias trailing: trailingRow.data

    height: AppTheme.sizes.appBarHeight
    Material.background: "transparent"
    Material.elevation: 0
    background: GradientBand {
        visible: header.gradientBand
        pageWidth: header.parent ? header.parent.width : header.width
        pageHeight: header.parent ? header.parent.height : header.height
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // Left out of the row when empty, where even an empty layout would take room.
        RowLayout {
            id: leadingRow

            visible: children.length > 0
            spacing: 0
        }

        AppIcon {
            visible: header.icon.length > 0
            Layout.leftMargin: AppTheme.spacing.large
            name: header.icon
            color: header.foreground
        }

        Label {
            Layout.fillWidth: true
            // Closer to a button before it than to the page's edge.
            Layout.leftMargin: leadingRow.visible ? AppTheme.spacing.medium : AppTheme.spacing.large
            text: header.title
            textFormat: Text.PlainText
            // At the row's start in either reading direction, also for a name in Latin letters in a
            // right-to-left language (the mirroring flips this alignment).
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            font.pixelSize: AppTheme.typeScale.titleLarge
            color: header.foreground
        }

        RowLayout {
            id: trailingRow

            visible: children.length > 0
            Layout.rightMargin: AppTheme.spacing.extraSmall
            spacing: 0
        }
    }
}
