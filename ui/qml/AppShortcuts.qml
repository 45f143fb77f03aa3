import QtQuick

// The root key bindings around the application view. Keys that nothing inside took come up to here:
// Select activates the focused control, Escape closes the topmost page when the navigator has one
// above its first. Dialogs and sheets close on Escape by themselves before it gets here.
FocusScope {
    id: shortcuts

    // The page stack (a StackView); none while there is only the start screen.
    property var navigator: null

    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Select)
            return;
        const control = Window.activeFocusItem;
        if (control && typeof control.click === "function") {
            control.click();
            event.accepted = true;
        }
    }

    Keys.onEscapePressed: event => {
        if (navigator && navigator.depth > 1) {
            navigator.pop();
            event.accepted = true;
        } else {
            event.accepted = false;
        }
    }
}
