import QtQuick
import QtQuick.Controls
import Vistrela

// The favourites under this computer's card, reorderable by their drag handles: the dragged row follows
// the pointer, lifted, while the rows it passes make room; the drop reports where it landed, counted
// before the row left its place. The card and the rows reach the list through their attached view, as the
// linter of Qt 6.4 cannot follow the list's id into them.
ListView {
    // Rounded rows with a gap between them, on a padded list.
    property bool roundedRows: false
    // The rows' and the card's distance from the list's sides.
    property real leftPadding: 0
    property real rightPadding: 0
    // The card above the rows: how other devices see this computer.
    property string thisDeviceName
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
    signal renameRequested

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

    header: ThisDeviceCard {
        readonly property FavoritesList view: ListView.view as FavoritesList

        x: view?.leftPadding ?? 0
        width: (view?.width ?? 0) - x - (view?.rightPadding ?? 0)
        name: view?.thisDeviceName ?? ""
        roomy: view?.roundedRows ?? false
        onRenameRequested: view.renameRequested()
    }

    delegate: FavoriteRow {
        readonly property FavoritesList view: ListView.view as FavoritesList

        x: view?.leftPadding ?? 0
        width: (view?.width ?? 0) - x - (view?.rightPadding ?? 0)
        height: view?.rowHeight ?? 64
        rounded: view?.roundedRows ?? false
        dragIndex: view?.dragIndex ?? -1
        dragTarget: view?.dragTarget ?? -1
        dragDistance: view?.dragDistance ?? 0
        rowPitch: view?.rowPitch ?? 64
        animateRoom: view?.animateRoom ?? false
        onEditRequested: view.editRequested(key)
        onDeleteRequested: view.deleteRequested(key)
        onDragStarted: view.beginDrag(index)
        onDragMoved: distance => view.dragTo(distance)
        onDragEnded: view.endDrag()
    }
}
