import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// The tap target over a whole card or row: the Material ripple, within the target's rounded corners (a
// square row's without a radius). The ripple draws its press wave and its hover tint as circles as wide
// as the target's diagonal, which only its clip keeps inside the target.
AbstractButton {
    id: target

    property real radius: 16
    // The press's feedback ends with it, the hover tint too, until the pointer moves: a page that the click
    // opens over the target takes the pointer, but the button stays hovered while the pointer rests where
    // it clicked.
    property bool pressEnded: false
    property point releasedAt

    focusPolicy: Qt.StrongFocus
    onReleased: {
        target.releasedAt = target.mapToItem(null, target.pressX, target.pressY);
        target.pressEnded = true;
    }

    HoverHandler {
        onPointChanged: {
            // The window repeats the last hover on animated frames; only a move of the pointer counts.
            const at = point.scenePosition;
            if (target.pressEnded && (Math.abs(at.x - target.releasedAt.x) >= 1 || Math.abs(at.y - target.releasedAt.y) >= 1))
                target.pressEnded = false;
        }
    }

    background: Ripple {
        clip: true
        clipRadius: target.radius
        width: target.width
        height: target.height
        pressed: target.pressed
        anchor: target
        active: target.down || target.visualFocus || (target.hovered && !target.pressEnded)
        color: target.Material.rippleColor
    }
}
