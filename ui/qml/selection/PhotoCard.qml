import QtQuick
import Vistrela

// A raised card with rounded corners that a photo fills, and a ripple over it that reports a tap.
Item {
    id: card

    // The card's tap target, which handlers of the card's users (a drag) attach to.
    readonly property alias tapTarget: target
    default property alias content: body.data

    signal tapped

    CardSurface {
        id: surface

        anchors.fill: parent
        anchors.margins: 6
        color: AppTheme.scheme.surfaceContainerHigh
        elevation: 6
    }

    // The photo, which cuts itself to the card's rounding, under the card's outline.
    Item {
        id: body

        anchors.fill: surface
    }
    Rectangle {
        anchors.fill: surface
        radius: 16
        color: "transparent"
        border.width: 1
        border.color: Qt.alpha(AppTheme.scheme.primary, AppTheme.dark ? 0.22 : 0.14)
    }

    CardTapTarget {
        id: target

        anchors.fill: surface
        onClicked: card.tapped()
    }
}
