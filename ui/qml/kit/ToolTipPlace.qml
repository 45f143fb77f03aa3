import QtQuick

// The place of a control whose label shows as its tooltip, also while the control is not available: a
// disabled control gets no hover, its place does, and the label then says what the control would do or
// why it cannot. The control inside gives its own hover, which it may take from its place.
Item {
    id: toolTipPlace

    property string label
    // Whether the control inside takes presses.
    property bool available: true
    property bool controlHovered: false

    LiveToolTip {
        text: toolTipPlace.label
        // A place within a hidden, disabled bar still sees the pointer, but has nothing to say.
        shown: toolTipPlace.enabled && (place.hovered || toolTipPlace.controlHovered)
    }
    HoverHandler {
        id: place
    }
}
