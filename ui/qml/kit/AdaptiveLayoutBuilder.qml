import QtQuick
import Vistrela

// Shows the compact layout below 700 logical pixels of width, else the wide one.
Loader {
    id: builder

    property Component compactLayout
    property Component wideLayout
    readonly property bool compact: Kit.isCompact(width)

    sourceComponent: compact ? compactLayout : wideLayout
}
