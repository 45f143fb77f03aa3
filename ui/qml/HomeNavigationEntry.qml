import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// One entry of the navigation list: its icon and label on a rounded indicator when selected.
ItemDelegate {
    id: entry

    // Untyped, so that qmllint reads its colours as colours.
    readonly property var scheme: AppTheme.scheme

    property string label
    property string iconName
    property bool selected: false
    // The server warning's entry, in the error colour.
    property bool warning: false
    property color foreground: warning ? entry.scheme.error
                                       : selected ? entry.scheme.onSecondaryContainer : entry.scheme.onSurfaceVariant

    implicitHeight: 56
    leftInset: 12
    rightInset: 12
    leftPadding: 28
    rightPadding: 28
    Accessible.name: label

    background: Rectangle {
        radius: height / 2
        color: entry.selected ? entry.scheme.secondaryContainer
                              : entry.hovered ? Qt.alpha(entry.scheme.onSurface, 0.08) : "transparent"
    }

    contentItem: RowLayout {
        spacing: 12

        AppIcon {
            name: entry.iconName
            color: entry.foreground
        }

        Label {
            Layout.fillWidth: true
            text: entry.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 14
            font.weight: Font.Medium
            color: entry.foreground
        }
    }
}
