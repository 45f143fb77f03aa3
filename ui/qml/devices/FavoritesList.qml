import QtQuick
import QtQuick.Controls
import Vistrela

// The favourites under this computer's card, reorderable by their drag handles: the dragged row follows
// the pointer, lifted, while the rows it passes make room; the drop reports where it landed, counted
// before the row left its place. Held near the list's top or bottom edge, the dragged row scrolls the list,
// so that one drag reaches any place. The card and the rows reach the list through their attached view,
// as the linter of Qt 6.4 cannot follow the list's id into them.
ListView {
    id: list

    // Rounded rows with a gap between them, on a padded list.
    property bool roundedRows: false
    // The rows' and the card's distance from the list's sides.
    property real leftPadding: 0
    property real rightPadding: 0
    // The card above the rows: how other devices see this computer.
    property string thisDeviceName
    readonly property real rowHeight: 64
    readonly property real rowPitch: rowHeight + spacing
    // The row being dragged, and its delegate; how far the pointer has moved in the window, and where it
    // is in the list.
    property int dragIndex: -1
    property Item draggedRow: null
    property real dragPointer: 0
    property real dragPointerY: 0
    // Where the list stood when the drag began: the rows scrolled since move with the dragged one.
    property real dragStartContentY: 0
    // How far the dragged row has moved among the rows.
    readonly property real dragDistance: dragIndex < 0 ? 0 : dragPointer + contentY - dragStartContentY
    // Where the dragged row would land now, as a row index of the list without it.
    readonly property int dragTarget: dragIndex < 0 ? -1
                                                    : Math.max(0, Math.min(count - 1,
                                                                           dragIndex + Math.round(dragDistance / rowPitch)))
    // The rows that make room move smoothly only while a drag runs; the drop puts them in place at once.
    property bool animateRoom: false
    // The band along the top and bottom edges where a dragged row scrolls the list, and the scroll of a
    // frame there: faster the closer to the edge, up to 16 px.
    readonly property real autoScrollBand: 56
    readonly property real autoScrollStep: {
        if (dragIndex < 0 || contentHeight + topMargin + bottomMargin <= height)
            return 0;
        if (dragPointerY < autoScrollBand)
            return -Math.ceil(16 * Math.min(1, (autoScrollBand - dragPointerY) / autoScrollBand));
        if (dragPointerY > height - autoScrollBand)
            return Math.ceil(16 * Math.min(1, (dragPointerY - height + autoScrollBand) / autoScrollBand));
        return 0;
    }

    signal editRequested(string key)
    signal deleteRequested(string key)
    // The row at oldIndex was dropped before the row at newIndex, counted before it left its place.
    signal reorderRequested(int oldIndex, int newIndex)
    signal renameRequested

    function beginDrag(index, row) {
        draggedRow = row;
        dragPointer = 0;
        dragStartContentY = contentY;
        dragIndex = index;
        animateRoom = true;
    }

    function dragTo(distance, sceneY) {
        if (dragIndex < 0)
            return;
        dragPointer = distance;
        dragPointerY = mapFromItem(null, 0, sceneY).y;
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
        dragPointer = 0;
        draggedRow = null;
    }

    // Scrolls by a frame's step while the dragged row is held in an edge's band, within the list's ends.
    function autoScroll() {
        const first = originY - topMargin;
        const last = Math.max(first, originY + contentHeight + bottomMargin - height);
        contentY = Math.max(first, Math.min(last, contentY + autoScrollStep));
    }

    objectName: "favoritesList"
    clip: true
    spacing: roundedRows ? AppTheme.spacing.extraSmall : 0
    boundsBehavior: Flickable.StopAtBounds
    // The list stands still while a row is dragged, and keeps every row while the drag scrolls it: the
    // dragged row's delegate holds the drag.
    interactive: dragIndex < 0
    cacheBuffer: dragIndex < 0 ? 320 : Math.max(320, Math.ceil(contentHeight))
    ScrollBar.vertical: ScrollBar {}

    // The dragged row, lifted under the pointer, drawn above the list rather than among its rows: the
    // list leaves a row undrawn once its place has scrolled out of sight, and the drag scrolls the list.
    ShaderEffectSource {
        readonly property real shadow: 16

        objectName: "favoriteDragGhost"
        parent: list
        z: 3
        visible: list.draggedRow !== null
        x: (list.draggedRow?.x ?? 0) - list.contentX - shadow
        y: (list.draggedRow?.y ?? 0) + list.dragDistance - list.contentY - shadow
        width: (list.draggedRow?.width ?? 0) + 2 * shadow
        height: (list.draggedRow?.height ?? 0) + 2 * shadow
        sourceItem: list.draggedRow
        sourceRect: Qt.rect(-shadow, -shadow, width, height)
        hideSource: true
        live: true
    }

    Timer {
        interval: 16
        repeat: true
        running: list.autoScrollStep !== 0
        onTriggered: list.autoScroll()
    }

    header: ThisDeviceCard {
        readonly property FavoritesList view: ListView.view as FavoritesList

        x: view?.leftPadding ?? 0
        width: (view?.width ?? 0) - x - (view?.rightPadding ?? 0)
        name: view?.thisDeviceName ?? ""
        roomy: view?.roundedRows ?? false
        onRenameRequested: view.renameRequested()
    }

    delegate: FavoriteRow {
        id: delegateRow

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
        onDragStarted: view.beginDrag(index, delegateRow)
        onDragMoved: (distance, sceneY) => view.dragTo(distance, sceneY)
        onDragEnded: view.endDrag()
    }
}
