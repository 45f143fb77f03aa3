import QtQuick
import QtQuick.Controls
import Vistrela

// The open card's grid: two rows of square cells per batch, as many columns as 124 px fit. A tile is
// dragged onto another cell to take that cell's place; the tile left behind fades while it is dragged.
GridView {
    id: grid

    required property SelectionPanelController controller
    // Off while the card is closed, so that no cells are made for it.
    property bool active: true
    readonly property int columns: Math.max(1, controller.columns)
    readonly property real cellSize: (width - 16) / columns
    // The dragged tile's position and its key, while a drag runs.
    property int dragFrom: -1
    property string dragKey

    objectName: "selectionGrid"
    implicitHeight: topMargin + Math.ceil(count / columns) * cellSize
    topMargin: 8
    leftMargin: 8
    rightMargin: 8
    interactive: false
    cellWidth: cellSize
    cellHeight: cellSize
    model: active ? controller.bodyItems : null

    // A drag of the tile at position starts: its picture follows the pointer from where it was grabbed.
    function startDrag(position: int, key: string, tile: Item, grabbed: point) {
        // An open tooltip would hang over the moving tile. (Attached to the grid: the tile's drag handler
        // is no item to attach it to.)
        ToolTip.toolTip.close();
        const start = tile.mapToItem(ghost.parent, 0, 0);
        ghost.startX = start.x;
        ghost.startY = start.y;
        ghost.x = start.x;
        ghost.y = start.y;
        ghost.Drag.hotSpot.x = grabbed.x;
        ghost.Drag.hotSpot.y = grabbed.y;
        ghost.width = tile.width;
        ghost.height = tile.height;
        dragKey = key;
        dragFrom = position;
    }

    function moveDrag(translation: point) {
        ghost.x = ghost.startX + translation.x;
        ghost.y = ghost.startY + translation.y;
    }

    function endDrag() {
        ghost.Drag.drop();
        dragFrom = -1;
        dragKey = "";
    }

    delegate: DropArea {
        id: cell

        required property string itemKey
        required property int position
        readonly property SelectionGridView view: cell.GridView.view as SelectionGridView

        objectName: "selectionGridCell"
        width: cell.view.cellSize
        height: cell.view.cellSize
        keys: ["vistrela-selection-position"]

        onEntered: drag => {
            if (cell.view.dragFrom === cell.position)
                drag.accepted = false;
        }
        onDropped: drop => {
            const from = cell.view.dragFrom;
            drop.accept();
            cell.view.controller.dropOnGridCell(from, cell.position);
        }

        SelectionGridTile {
            id: tile

            anchors.fill: parent
            itemKey: cell.itemKey
            highlighted: cell.containsDrag && cell.view.dragFrom !== cell.position
            opacity: cell.view.dragFrom === cell.position ? 0.35 : 1
            onTapped: {
                const at = tile.picture.mapToItem(null, 0, 0);
                cell.view.controller.openPreview(cell.position, at.x, at.y, tile.picture.width, tile.picture.height);
            }
            onRemoveRequested: cell.view.controller.removeAt(cell.position)
        }

        DragHandler {
            id: drag

            parent: tile.tapTarget
            target: null
            dragThreshold: 4
            // The show tab's scrolling column would take the drag for its own scrolling otherwise.
            grabPermissions: PointerHandler.CanTakeOverFromItems | PointerHandler.CanTakeOverFromHandlersOfDifferentType

            onActiveChanged: {
                if (drag.active) {
                    cell.view.startDrag(cell.position, cell.itemKey, tile.tapTarget, drag.centroid.pressPosition);
                } else if (cell.view.dragFrom === cell.position) {
                    cell.view.endDrag();
                }
            }
            // In the window's coordinates: the ghost follows the pointer wherever the tile is.
            onCentroidChanged: {
                if (drag.active)
                    cell.view.moveDrag(Qt.point(drag.centroid.scenePosition.x - drag.centroid.scenePressPosition.x,
                                                drag.centroid.scenePosition.y - drag.centroid.scenePressPosition.y));
            }
        }
    }

    // The dragged tile's picture, under the pointer where it was grabbed.
    Item {
        id: ghost

        property real startX: 0
        property real startY: 0

        objectName: "selectionGridGhost"
        z: 3
        visible: grid.dragFrom >= 0
        Drag.active: grid.dragFrom >= 0
        Drag.keys: ["vistrela-selection-position"]

        GalleryItemImage {
            anchors.fill: parent
            itemKey: grid.dragKey
            edge: 256
            fadeIn: false
            fit: Image.PreserveAspectCrop
            // With the tile's rounded corners.
            cornerRadius: 16
            backgroundColor: "transparent"
        }
    }
}
