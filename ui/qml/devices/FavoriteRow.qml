import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Vistrela

// One favourite: its type's icon, its name on one line, the delete button and the drag handle. A tap
// edits it. Dragged, it is lifted above the others.
ItemDelegate {
    id: row

    required property int index
    required property string key
    required property string name
    required property string iconName
    property bool rounded: false
    // The list's drag: the row being dragged (none when negative), where it would land, how far the
    // pointer moved it, and the distance from one row to the next.
    property int dragIndex: -1
    property int dragTarget: -1
    property real dragDistance: 0
    property real rowPitch: height
    // The rows that make room move smoothly only while a drag runs.
    property bool animateRoom: false

    readonly property bool dragged: dragIndex === index
    // How far the row moves aside for the dragged one, or with the pointer when it is the dragged one.
    readonly property real shift: {
        if (dragIndex < 0)
            return 0;
        if (dragged)
            return dragDistance;
        if (index > dragIndex && index <= dragTarget)
            return -rowPitch;
        if (index < dragIndex && index >= dragTarget)
            return rowPitch;
        return 0;
    }
    // The lift, 0 to 6, eased in and out.
    property real lift: dragged ? 6 : 0

    signal editRequested
    signal deleteRequested
    signal dragStarted
    signal dragMoved(real distance, real sceneY)
    signal dragEnded

    objectName: "favoriteRow"
    z: dragged ? 2 : 0
    padding: 0
    // The drag handle keeps a small gap at the end side of the reading direction.
    leftPadding: mirrored ? AppTheme.spacing.small : AppTheme.spacing.large
    rightPadding: mirrored ? AppTheme.spacing.large : AppTheme.spacing.small
    Accessible.name: name
    onClicked: editRequested()

    transform: Translate {
        y: row.shift

        Behavior on y {
            enabled: row.animateRoom && !row.dragged
            NumberAnimation {
                duration: 200
                easing.type: Easing.InOutCubic
            }
        }
    }

    Behavior on lift {
        NumberAnimation {
            duration: 200
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
    }

    background: Rectangle {
        radius: row.rounded ? 16 : 0
        color: row.lift > 0 ? AppTheme.scheme.surfaceContainerHigh
                            : row.hovered ? Qt.alpha(AppTheme.scheme.onSurface, 0.06) : "transparent"
        layer.enabled: row.lift > 0
        // The effect stands in the row, next to the background: the row is its parent, reached by its type
        // as the linter of Qt 6.4 cannot follow the row's id into the effect.
        layer.effect: ElevationEffect {
            elevation: Math.round((parent as FavoriteRow)?.lift ?? 0)
        }
    }

    contentItem: RowLayout {
        spacing: AppTheme.spacing.large

        AppIcon {
            name: row.iconName
            size: 40
            color: AppTheme.scheme.primary
        }

        Label {
            objectName: "favoriteName"
            Layout.fillWidth: true
            text: row.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: AppTheme.typeScale.bodyLarge
            color: AppTheme.scheme.onSurface
        }

        IconToolButton {
            objectName: "deleteFavorite"
            iconName: "delete"
            iconColor: AppTheme.scheme.error
            tip: CommonTexts.delete_
            onClicked: row.deleteRequested()
        }

        RowDragHandle {
            objectName: "favoriteDragHandle"
            onDragStarted: row.dragStarted()
            onDragMoved: (distance, sceneY) => row.dragMoved(distance, sceneY)
            onDragEnded: row.dragEnded()
        }
    }
}
