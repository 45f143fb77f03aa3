import QtQml

// The icons of the five home tabs (and the error entry) by tab index, in the program's icon table.
QtObject {
    readonly property var names: ["slideshow", "history", "devices", "settings", "info", "error"]

    function icon(index) {
        return index >= 0 && index < names.length ? names[index] : "";
    }
}
