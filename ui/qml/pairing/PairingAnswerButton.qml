import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// Approve or Decline on the pairing request page: a large filled button with an icon before its label.
FilledButton {
    id: button

    property string iconName
    property real iconSize: AppTheme.sizes.icon

    labelColor: "white"
    // The minimum size is the button's visible size.
    topInset: 0
    bottomInset: 0
    font.pixelSize: AppTheme.typeScale.bodyExtraLarge

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        RowLayout {
            id: row

            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: AppTheme.spacing.small

            AppIcon {
                name: button.iconName
                size: button.iconSize
                color: button.enabled ? button.labelColor : AppTheme.translucentSurfaceColor
            }

            Label {
                Layout.fillWidth: true
                text: button.text
                textFormat: Text.PlainText
                font: button.font
                elide: Text.ElideRight
                color: button.enabled ? button.labelColor : AppTheme.translucentSurfaceColor
            }
        }
    }
}
