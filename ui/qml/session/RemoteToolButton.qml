import QtQuick
import QtQuick.Controls
import Vistrela

// An option of the remote control: an icon button with its label as tooltip, in the tonal fill while
// the option is on. A label says also why the option is not available ("Shuffle isn’t supported …").
ToolTipPlace {
    id: control

    property string iconName
    property bool active: false

    signal clicked

    implicitWidth: 48
    implicitHeight: 48
    controlHovered: button.hovered

    RoundButton {
        id: button

        anchors.fill: parent
        enabled: control.available
        flat: !control.active
        Accessible.name: control.label
        background: Rectangle {
            radius: width / 2
            color: control.active ? AppTheme.scheme.secondaryContainer : "transparent"

            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: AppTheme.scheme.onSurface
                opacity: button.pressed ? 0.12 : button.hovered ? 0.08 : 0
            }
        }
        contentItem: AppIcon {
            name: control.iconName
            color: !control.available ? AppTheme.translucentSurfaceColor
                                      : control.active ? AppTheme.scheme.onSecondaryContainer
                                                       : AppTheme.onSurfaceVariantColor
        }
        onClicked: control.clicked()
    }
}
