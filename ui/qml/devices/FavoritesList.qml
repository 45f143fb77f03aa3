import QtQuick
import QtQuick.Controls
import Vistrela

// The favourites, reorderable by their drag handles: the dragged row follows the pointer, lifted, while
// the rows it passes make room; the drop reports where it landed, counted before the row left its place.
ListView {
    id: list

    // Rounded rows with a gap between them, on a padded list.
    property bool roundedRows: false
    // The rows' and the header's distance from the list's sides.
    property real leftPadding: 0
    property real rightPadding: 0
    // Shown above the rows, as wide as they are.
    property Component headerComponent
    readonly property real rowHeight: 64
    readonly property real rowPitch: rowHeight + spacing
    // The row being dragged, and how far the pointer has moved it.
    property int dragIndex: -1
    property real dragDistance: 0
    // Where the dragged row would land now, as a row index of the list without it.
    readonly property int dragTarget: dragIndex < 0 ? -1
                                                    : Math.max(0, Math.min(count - 1,
                                                                           dragIndex + Math.round(dragDistance / rowPitch)))
    // The rows that make room move smoothly only while a drag runs; the drop puts them in place at once.
    property bool animateRoom: false

    signal editRequested(string key)
    signal deleteRequested(string key)
    // The row at oldIndex was dropped before the row at newIndex, counted before it left its place.
    signal reorderRequested(int oldIndex, int newIndex)

    function beginDrag(index) {
        dragDistance = 0;
        dragIndex = index;
        animateRoom = true;
    }

    function dragTo(distance) {
        if (dragIndex >= 0)
            dragDistance = distance;
    }

    function endDrag() {
        if (dragIndex < 0)
            return;
        const from = dragIndex;
        const to = dragTarget;
        animateRoom = false;
        if (to !== from)
            reorderRequested(from, to > from ? to + 1 : to);
        dragIndex = -1;
        dragDistance = 0;
    }

    objectName: "favoritesList"
    clip: true
    spacing: roundedRows ? AppTheme.spacing.extraSmall : 0
    boundsBehavior: Flickable.StopAtBounds
    // The list stands still while a row is dragged.
    interactive: dragIndex < 0
    ScrollBar.vertical: ScrollBar {}

    header: Item {
        width: list.width
        height: headerItem.height

        Loader {
            id: headerItem

            x: list.leftPadding
            width: list.width - list.leftPadding - list.rightPadding
            sourceComponent: list.headerComponent
        }
    }

    delegate: FavoriteRow {
        x: list.leftPadding
        width: list.width - list.leftPadding - list.rightPadding
        height: list.rowHeight
        rounded: list.roundedRows
        dragIndex: list.dragIndex
        dragTarget: list.dragTarget
        dragDistance: list.dragDistance
        rowPitch: list.rowPitch
        animateRoom: list.animateRoom
        onEditRequested: list.editRequested(key)
        onDeleteRequested: list.deleteRequested(key)
        onDragStarted: list.beginDrag(index)
        onDragMoved: distance => list.dragTo(distance)
        onDragEnded: list.endDrag()
    }
}
