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

    Item {
        anchors.fill: parent
        clip: true

        AppIcon {
            visible: card.watermarkIcon.length > 0
            name: card.watermarkIcon
            size: 200
            color: card.watermarkColor
            opacity: 0.06
            anchors.right: parent.right
            anchors.rightMargin: -40
            anchors.verticalCenter: parent.verticalCenter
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
