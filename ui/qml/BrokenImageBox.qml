import QtQuick
import Vistrela

// Where a photo could not be shown: a box with a broken-image icon in its middle, sized to the box.
Rectangle {
    id: box

    // Untyped, so that qmllint reads its colours as colours.
    readonly property var scheme: AppTheme.scheme
    readonly property real shorterSide: Math.min(width, height)

    color: scheme.surfaceContainer

    AppIcon {
        anchors.centerIn: parent
        name: "broken_image"
        size: box.shorterSide > 0 ? 0.8 * box.shorterSide : 40
        color: box.scheme.outline
    }
}
