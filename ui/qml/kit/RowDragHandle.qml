import QtQuick
import Vistrela

// The handle a list's row is dragged by: a press and a move start the drag at once, without a long
// press; the cursor shows the grab while over it and while dragging. Its moves are in the window's
// coordinates, as the row moves under the pointer while it is dragged.
Item {
    id: handle

    // How far the pointer moves before the drag starts.
    property alias dragThreshold: drag.dragThreshold

    // The pointer moved `distance` down (up when negative) from where the drag began, and is at `sceneY`
    // in the window.
    signal dragStarted
    signal dragMoved(real distance, real sceneY)
    signal dragEnded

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
        // The list, or the scrolling column around it, would take a vertical drag for its own scrolling
        // otherwise.
        grabPermissions: PointerHandler.CanTakeOverFromItems | PointerHandler.CanTakeOverFromHandlersOfDifferentType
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
