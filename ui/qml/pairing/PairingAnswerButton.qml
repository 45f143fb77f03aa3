import QtQuick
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

    contentItem: PairingAnswerLabel {
        iconName: button.iconName
        iconSize: button.iconSize
        text: button.text
        font: button.font
        color: button.enabled ? button.labelColor : AppTheme.translucentSurfaceColor
    }
}
