import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The start screen: the surface of the seed colour's light scheme, nothing on it yet, inside the
// program's root key bindings.
AppShortcuts {
    id: shortcuts

    focus: true

    Page {
        id: root

        anchors.fill: parent
        focus: true

        Material.theme: Material.Light
        Material.primary: "#B63CCB"
        Material.accent: "#B63CCB"

        background: Rectangle {
            color: Qt.tint(root.Material.backgroundColor, "#0DB63CCB")
        }
    }
}
