import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// The open card's list: the batches of rows, each with its thumbnail, name and album, a remove button
// and the handle that drags it to another place. The list takes its full height in the show tab's
// scrolling column. A tap on a row opens the preview there.
ListView {
    id: list

    required property SelectionPanelController controller
    // Off while the card is closed, so that no rows are made for it.
    property bool active: true
    readonly property real rowHeight: 72
    // The row being dragged (its position), how far the pointer has moved it, and where it would land;
    // -1 without a drag.
    property int dragFrom: -1
    property real dragDistance: 0
    readonly property int dragTo: dragFrom < 0 ? -1
                                               : Math.max(0, Math.min(count - 1,
                                                                      dragFrom + Math.round(dragDistance / rowHeight)))
    // Set for the frame of a drop, whose new order comes without the rows' easing.
    property bool settling: false

    objectName: "selectionList"
    implicitHeight: count * rowHeight
    interactive: false
    model: active ? controller.bodyItems : null

    function beginDrag(position: int) {
        dragDistance = 0;
        dragFrom = position;
    }

    function dragBy(distance: real) {
        if (dragFrom >= 0)
            dragDistance = distance;
    }

    // Where the row lands is where the last move of the pointer put it: the release itself moves nothing.
    function drop() {
        if (dragFrom < 0)
            return;
        const from = dragFrom;
        const to = dragTo;
        settling = true;
        dragFrom = -1;
        dragDistance = 0;
        controller.moveInList(from, to);
        settled.restart();
    }

    Timer {
        id: settled

        interval: 0
        onTriggered: list.settling = false
    }

    delegate: Item {
        id: row

        required property string itemKey
        required property string displayName
        required property string albumName
        required property int position
        readonly property SelectionListView view: row.ListView.view as SelectionListView

        readonly property bool dragging: row.view.dragFrom === row.position
        // Where the other rows make room for the dragged one.
        readonly property real shift: {
            const from = row.view.dragFrom;
            const to = row.view.dragTo;
            if (from < 0 || row.dragging)
                return 0;
            if (from < to && row.position > from && row.position <= to)
                return -row.view.rowHeight;
            if (to < from && row.position >= to && row.position < from)
                return row.view.rowHeight;
            return 0;
        }
        property real lift: row.dragging ? 6 : 0

        objectName: "selectionListRow"
        width: row.view.width
        height: row.view.rowHeight
        z: row.dragging ? 2 : 1
        transform: Translate {
            y: row.dragging ? row.view.dragDistance : row.shift

            Behavior on y {
                enabled: !row.dragging && !row.view.settling
                NumberAnimation {
                    duration: 200
                    easing.type: Easing.InOutQuad
                }
            }
        }

        Behavior on lift {
            NumberAnimation {
                duration: 200
                easing.type: Easing.InOutQuad
            }
        }

        CardSurface {
            anchors.fill: parent
            visible: row.lift > 0
            radius: 0
            color: AppTheme.scheme.surface
            elevation: Math.round(row.lift)
        }

        CardTapTarget {
            objectName: "selectionListRowTarget"
            anchors.fill: parent
            radius: 0
            Accessible.name: row.displayName
            onClicked: {
                const at = thumbnail.mapToItem(null, 0, 0);
                row.view.controller.openPreview(row.position, at.x, at.y, thumbnail.width, thumbnail.height);
            }
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: AppTheme.spacing.large
            anchors.rightMargin: AppTheme.spacing.extraSmall
            spacing: AppTheme.spacing.large

            GalleryItemImage {
                id: thumbnail

                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                itemKey: row.itemKey
                heroTag: Kit.selectionHeroTag(row.itemKey)
                edge: 48
                fit: Image.PreserveAspectFit
                shadow: true
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Label {
                    Layout.fillWidth: true
                    text: row.displayName
                    // At the reading direction's start, also for a name in another script.
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: AppTheme.typeScale.bodyLarge
                    color: AppTheme.scheme.onSurface
                }
                Label {
                    Layout.fillWidth: true
                    visible: row.albumName.length > 0
                    text: row.albumName
                    // At the reading direction's start, also for a name in another script.
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: AppTheme.onSurfaceVariantColor
                }
            }

            ToolButton {
                objectName: "selectionRemoveButton"
                implicitWidth: AppTheme.sizes.touchTarget
                implicitHeight: AppTheme.sizes.touchTarget
                contentItem: AppIcon {
                    name: "close"
                    color: AppTheme.onSurfaceVariantColor
                }
                Accessible.name: CommonTexts.delete_
                ToolTip.text: CommonTexts.delete_
                ToolTip.visible: hovered
                ToolTip.delay: 500
                onClicked: row.view.controller.removeAt(row.position)
            }

            RowDragHandle {
                objectName: "selectionDragHandle"
                dragThreshold: 2
                onDragStarted: {
                    // An open tooltip would hang over the moving row.
                    ToolTip.toolTip.close();
                    row.view.beginDrag(row.position);
                }
                onDragMoved: distance => row.view.dragBy(distance)
                onDragEnded: row.view.drop()
            }
        }
    }
}
