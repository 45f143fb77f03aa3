import QtQuick
import QtQuick.Controls

// A control's own tooltip, for a label that changes with the control's state. The shared tooltip that
// ToolTip's attached properties show takes its text when the hover begins and follows later changes only
// once it is open, so a click within its delay (play turning into pause) opened it with the old label.
ToolTip {
    // Whether the pointer rests on the control.
    property bool shown: false

    visible: shown && text.length > 0
    delay: 500
}
