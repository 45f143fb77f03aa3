import QtQuick
import Vistrela

// The handle a list row is dragged by: a press and a move start the drag at once; the cursor shows the
// grab while over it and while dragging.
Item {
    id: handle

    // The vertical distance dragged so far, while dragging.
    readonly property real dragged: drag.active ? drag.translation.y : 0
    readonly property bool dragging: drag.active

    objectName: "selectionDragHandle"
    implicitWidth: 48
    implicitHeight: 48

    AppIcon {
        anchors.centerIn: parent
        name: "drag_indicator"
        size: 28
        color: AppTheme.onSurfaceVariantColor
    }

    HoverHandler {
        cursorShape: drag.active ? Qt.ClosedHandCursor : Qt.OpenHandCursor
    }
    DragHandler {
        id: drag

        target: null
        xAxis.enabled: false
        dragThreshold: 2
    }
}
