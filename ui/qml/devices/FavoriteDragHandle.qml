import QtQuick
import Vistrela

// The drag handle of a favourite's row: pressing and moving on it drags the row at once, without a long
// press.
Item {
    id: handle

    // The pointer moved `distance` down (up when negative) from where the drag began, and is at `sceneY`
    // in the window.
    signal dragStarted
    signal dragMoved(real distance, real sceneY)
    signal dragEnded

    objectName: "favoriteDragHandle"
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
        // The list would take a vertical drag for its own scrolling otherwise.
        grabPermissions: PointerHandler.CanTakeOverFromItems | PointerHandler.CanTakeOverFromHandlersOfDifferentType
        // In the window's coordinates: the row moves under the pointer while it is dragged.
        onCentroidChanged: {
            if (active)
                handle.dragMoved(centroid.scenePosition.y - centroid.scenePressPosition.y, centroid.scenePosition.y);
        }
        onActiveChanged: {
            if (active)
                handle.dragStarted();
            else
                handle.dragEnded();
        }
    }
}
