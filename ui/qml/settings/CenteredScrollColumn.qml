import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A vertically scrolling column, centred and at most 540 wide, with 16 of padding on every side.
Flickable {
    id: scroller

    default property alias content: column.data
    readonly property real columnWidth: Math.min(540, width - 32)

    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 32)
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar {}

    ColumnLayout {
        id: column

        x: (scroller.width - width) / 2
        y: 16
        width: scroller.columnWidth
        spacing: 0
    }
}
