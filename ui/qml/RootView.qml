import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The start screen: the surface of the seed colour's light scheme, nothing on it yet.
Page {
    id: root

    Material.theme: Material.Light
    Material.primary: "#B63CCB"
    Material.accent: "#B63CCB"

    background: Rectangle {
        color: Qt.tint(root.Material.backgroundColor, "#0DB63CCB")
    }
}
