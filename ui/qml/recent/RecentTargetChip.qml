import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// One chip of the recent tab's filter: the device's icon (none for "All") and its name. Selected, it is
// filled without an outline; otherwise outlined. No check mark.
AbstractButton {
    id: chip

    property string iconName
    property bool selected

    implicitHeight: 32
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    leftPadding: iconName.length > 0 ? 8 : 16
    rightPadding: 16
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: true
    checkable: false
    Accessible.role: Accessible.RadioButton
    Accessible.checked: selected
    Accessible.name: text

    background: Rectangle {
        radius: 8
        color: chip.selected ? AppTheme.scheme.secondaryContainer : "transparent"
        border.width: chip.selected ? 0 : 1
        border.color: AppTheme.outlineVariantColor

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: chip.selected ? AppTheme.scheme.onSecondaryContainer : AppTheme.scheme.onSurface
            opacity: chip.pressed ? 0.12 : chip.hovered ? 0.08 : 0
        }
    }
    contentItem: RowLayout {
        spacing: 8

        AppIcon {
            visible: chip.iconName.length > 0
            name: chip.iconName
            size: 20
            color: chip.selected ? AppTheme.scheme.onSecondaryContainer : AppTheme.scheme.primary
        }
        Label {
            text: chip.text
            textFormat: Text.PlainText
            font.pixelSize: AppTheme.typeScale.labelLarge
            font.weight: Font.Medium
            color: chip.selected ? AppTheme.scheme.onSecondaryContainer : AppTheme.onSurfaceVariantColor
        }
    }
}
