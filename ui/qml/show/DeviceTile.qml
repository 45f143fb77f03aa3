import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// One device of the show tab: its type's icon, its name (" *" while not paired), and its model and
// address as chips, on a card that a tap hands to the page. Everything shown is plain text.
DeviceCard {
    id: tile

    required property string tileKey
    required property string title
    required property string modelChip
    required property string addressChip
    required property string iconName
    required property bool paired

    readonly property color accent: tile.paired ? AppTheme.scheme.primary : AppTheme.onSurfaceVariantColor

    objectName: "deviceTile"
    implicitHeight: content.implicitHeight + 2 * AppTheme.spacing.large
    color: tile.paired ? Qt.tint(AppTheme.scheme.surface, Qt.alpha(AppTheme.surfaceTintColor, 0.12))
                       : AppTheme.scheme.surface
    watermarkIcon: tile.iconName
    watermarkColor: tile.accent
    Accessible.name: tile.title

    RowLayout {
        id: content

        anchors.fill: parent
        anchors.margins: AppTheme.spacing.large
        spacing: AppTheme.spacing.large

        AppIcon {
            Layout.alignment: Qt.AlignVCenter
            name: tile.iconName
            size: 40
            color: tile.accent
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10

            Label {
                objectName: "deviceTileTitle"
                Layout.fillWidth: true
                text: tile.title
                // At the reading direction's start, also for a name in another script.
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: AppTheme.typeScale.titleLarge
                color: AppTheme.scheme.onSurface
            }

            Flow {
                Layout.fillWidth: true
                spacing: 10

                DeviceChip {
                    text: tile.modelChip
                    width: Math.min(implicitWidth, parent.width)
                }
                DeviceChip {
                    text: tile.addressChip
                    width: Math.min(implicitWidth, parent.width)
                }
            }
        }
    }
}
