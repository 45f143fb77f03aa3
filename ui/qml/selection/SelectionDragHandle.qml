import QtQuick
import Vistrela

// The handle a list row is dragged by: a press and a move start the drag at once; the cursor shows the
// grab while over it and while dragging.
Item {
    id: handle

    // The pointer moved `distance` down (up when negative) from where the drag began, in the window.
    signal dragStarted
    signal dragMoved(real distance)
    signal dragEnded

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
        // The show tab's scrolling column would take a vertical drag for its own scrolling otherwise.
        grabPermissions: PointerHandler.CanTakeOverFromItems | PointerHandler.CanTakeOverFromHandlersOfDifferentType
        // In the window's coordinates, as the row moves under the pointer while it is dragged.
        onCentroidChanged: {
            if (active)
                handle.dragMoved(centroid.scenePosition.y - centroid.scenePressPosition.y);
        }
        onActiveChanged: {
            if (active)
                handle.dragStarted();
            else
                handle.dragEnded();
        }
    }
}
