import QtQuick
import QtQuick.Controls
import Vistrela

// A card's pill with its number of photos and of uses, each with its icon and a tooltip.
Rectangle {
    id: stats

    property int photoCount
    property string useCount
    property string photoCountTip
    property string useCountTip

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 10
    radius: height / 2
    // The scheme's highest surface container.
    color: Qt.alpha(AppTheme.scheme.surfaceVariant, AppTheme.dark ? 0.5 : 0.72)

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 10

        Row {
            spacing: 3

            HoverHandler {
                id: photosHover
            }
            ToolTip.text: stats.photoCountTip
            ToolTip.visible: photosHover.hovered
            ToolTip.delay: 500

            AppIcon {
                name: "photo"
                size: 17
                color: AppTheme.onSurfaceVariantColor
            }
            Label {
                objectName: "recentPhotoCount"
                anchors.verticalCenter: parent.verticalCenter
                text: String(stats.photoCount)
                textFormat: Text.PlainText
                font.pixelSize: AppTheme.typeScale.labelMedium
                color: AppTheme.onSurfaceVariantColor
            }
        }
        Row {
            spacing: 3

            HoverHandler {
                id: usesHover
            }
            ToolTip.text: stats.useCountTip
            ToolTip.visible: usesHover.hovered
            ToolTip.delay: 500

            AppIcon {
                name: "history"
                size: 17
                color: AppTheme.onSurfaceVariantColor
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: stats.useCount
                textFormat: Text.PlainText
                font.pixelSize: AppTheme.typeScale.labelMedium
                color: AppTheme.onSurfaceVariantColor
            }
        }
    }
}
