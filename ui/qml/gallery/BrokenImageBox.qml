import QtQuick
import Vistrela

// Where a photo could not be shown: a box with a broken-image icon in its middle, sized to the box.
Rectangle {
    id: box

    readonly property real shorterSide: Math.min(width, height)

    color: AppTheme.scheme.surfaceContainer

    AppIcon {
        anchors.centerIn: parent
        name: "broken_image"
        size: box.shorterSide > 0 ? 0.8 * box.shorterSide : 40
        color: AppTheme.scheme.outline
    }
}
