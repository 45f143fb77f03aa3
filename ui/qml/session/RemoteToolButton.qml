import QtQuick
import QtQuick.Controls
import Vistrela

// An option of the remote control: an icon button with its label as tooltip, in the tonal fill while
// the option is on. The tooltip shows also while the option is not available: its place is hovered, as
// a disabled button gets no hover, and the label then says why ("Shuffle isn’t supported …").
Item {
    id: control

    property string label
    property string iconName
    property bool active: false
    // Whether the button takes presses.
    property bool available: true

    signal clicked

    implicitWidth: 48
    implicitHeight: 48
    ToolTip.text: label
    ToolTip.visible: (place.hovered || button.hovered) && label.length > 0
    ToolTip.delay: 500

    HoverHandler {
        id: place
    }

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
