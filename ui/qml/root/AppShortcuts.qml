import QtQuick
import Vistrela

// The root key bindings around the application view. Keys that nothing inside took come up to here:
// Select activates the focused control, Escape asks the page stack to pop its topmost page, which the
// page may refuse. Dialogs and sheets close on Escape by themselves before it gets here.
FocusScope {
    id: shortcuts

    // The page stack; none while there is only the start screen.
    property PageNavigator navigator: null

    // A popup that closes (the drawer, as the page it opened slides in) hands the focus to the window
    // itself, where no key reaches these bindings: it comes back to the view, and so to the topmost page.
    Window.onActiveFocusItemChanged: {
        if (Window.activeFocusItem === Window.contentItem)
            shortcuts.forceActiveFocus();
    }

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
            navigator.requestPop();
            event.accepted = true;
        } else {
            event.accepted = false;
        }
    }
}
