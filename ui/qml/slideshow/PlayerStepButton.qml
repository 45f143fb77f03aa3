import QtQuick
import QtQuick.Controls
import Vistrela

// Previous or next over the photo: a white 40 px icon in a 96 px square, dimmed when not available, with
// its label as tooltip; no keyboard focus, so that the player's keys reach the player.
ToolTipPlace {
    id: control

    property string iconName
    // Arrows that point along the reading direction.
    property bool mirroredIcon: false
    property color color: "white"
    property color disabledColor: Qt.rgba(1, 1, 1, 0.38)

    signal clicked

    implicitWidth: 96
    implicitHeight: 96
    controlHovered: button.hovered

    ToolButton {
        id: button

        anchors.fill: parent
        enabled: control.available
        focusPolicy: Qt.NoFocus
        Accessible.name: control.label
        contentItem: AppIcon {
            name: control.iconName
            size: 40
            mirrored: control.mirroredIcon && button.mirrored
            color: control.available ? control.color : control.disabledColor
        }
        onClicked: control.clicked()
    }
}
