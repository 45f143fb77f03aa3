import QtQuick
import Vistrela

// The card of a device tile: rounded 16 px, outlined and raised while it can be tapped, with a faint
// watermark of the device's icon near its end corner and a ripple over the whole card.
Item {
    id: card

    property bool tappable: true
    property string watermarkIcon
    property color color: AppTheme.scheme.surface
    property color watermarkColor: AppTheme.scheme.onSurface
    default property alias content: body.data

    signal tapped

    CardSurface {
        anchors.fill: parent
        color: card.color
        borderColor: AppTheme.outlineVariantColor
        borderWidth: card.tappable ? 1 : 0
        elevation: card.tappable ? 8 : 0
    }

    // The watermark: the device's icon standing in the card's bottom end corner, whole but for the top
    // of a tall icon, within the card's rounded corners (drawn once into its layer and through the clip).
    Item {
        objectName: "deviceCardWatermark"
        anchors.fill: parent
        visible: card.watermarkIcon.length > 0
        layer.enabled: visible
        layer.effect: RoundedClip {
            radius: 16
        }

        AppIcon {
            name: card.watermarkIcon
            size: 200
            color: card.watermarkColor
            opacity: 0.06
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.bottom: parent.bottom
            anchors.bottomMargin: -12
        }
    }

    Item {
        id: body

        anchors.fill: parent
    }

    CardTapTarget {
        objectName: "deviceCardTapTarget"
        anchors.fill: parent
        visible: card.tappable
        onClicked: card.tapped()
    }
}
