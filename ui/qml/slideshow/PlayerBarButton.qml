import QtQuick
import QtQuick.Controls
import Vistrela

// A button of the player's bar over the photo: a white icon (dimmed when not available) with its label
// as tooltip; when active, the icon in the accent colour on a faint white circle. It takes no keyboard
// focus, so that the player's keys reach the player.
ToolTipPlace {
    id: control

    property string iconName
    property bool active: false
    property color accentColor: AppTheme.accentFillColor

    signal clicked

    implicitWidth: AppTheme.sizes.touchTarget
    implicitHeight: AppTheme.sizes.touchTarget
    controlHovered: button.hovered

    ToolButton {
        id: button

        anchors.fill: parent
        enabled: control.available
        focusPolicy: Qt.NoFocus
        Accessible.name: control.label
        contentItem: Item {
            Rectangle {
                anchors.centerIn: parent
                width: 40
                height: 40
                radius: 20
                visible: control.active
                color: Qt.rgba(1, 1, 1, 0.12)
            }
            AppIcon {
                anchors.centerIn: parent
                name: control.iconName
                color: !control.available ? Qt.rgba(1, 1, 1, 0.38) : control.active ? control.accentColor : "white"
            }
        }
        onClicked: control.clicked()
    }
}
