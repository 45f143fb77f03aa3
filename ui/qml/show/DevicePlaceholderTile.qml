import QtQuick
import QtQuick.Layouts
import Vistrela

// Where device tiles will appear: a card that cannot be tapped, with a generic icon and the boxes of a
// title and two chips. While a scan runs a faint white shimmer sweeps across it every 3 s.
DeviceCard {
    id: placeholder

    property bool scanning: false

    objectName: "devicePlaceholder"
    tappable: false
    implicitHeight: content.implicitHeight + 2 * AppTheme.spacing.large
    color: Qt.tint(AppTheme.scheme.surface, Qt.alpha(AppTheme.surfaceTintColor, 0.05))

    RowLayout {
        id: content

        anchors.fill: parent
        anchors.margins: AppTheme.spacing.large
        spacing: AppTheme.spacing.large

        AppIcon {
            Layout.alignment: Qt.AlignVCenter
            name: "devices"
            size: 40
            color: AppTheme.outlineVariantColor
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10

            SkeletonLabel {
                text: "PC, Mac, Windows"
                font.pixelSize: AppTheme.typeScale.titleLarge
            }
            Row {
                spacing: 10

                SkeletonLabel {
                    text: "Windows"
                    topPadding: 6
                    bottomPadding: 6
                    leftPadding: AppTheme.spacing.medium
                    rightPadding: AppTheme.spacing.medium
                    font.pixelSize: AppTheme.typeScale.labelLarge
                }
                SkeletonLabel {
                    text: "192.168.0.1"
                    topPadding: 6
                    bottomPadding: 6
                    leftPadding: AppTheme.spacing.medium
                    rightPadding: AppTheme.spacing.medium
                    font.pixelSize: AppTheme.typeScale.labelLarge
                }
            }
        }
    }

    // The shimmer: a soft white band from the top-start corner across to the bottom-end one.
    Item {
        anchors.fill: parent
        clip: true
        visible: placeholder.scanning

        Rectangle {
            id: band

            property real progress

            readonly property real travel: placeholder.width + placeholder.height + width

            width: placeholder.height * 1.5
            height: placeholder.width + placeholder.height
            y: -placeholder.width / 2
            x: placeholder.LayoutMirroring.enabled ? placeholder.width - band.progress * band.travel + width / 2
                                    : band.progress * band.travel - width * 1.5
            rotation: placeholder.LayoutMirroring.enabled ? -30 : 30
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop {
                    position: 0
                    color: Qt.rgba(1, 1, 1, 0)
                }
                GradientStop {
                    position: 0.5
                    color: Qt.rgba(1, 1, 1, 0.3)
                }
                GradientStop {
                    position: 1
                    color: Qt.rgba(1, 1, 1, 0)
                }
            }

            NumberAnimation on progress {
                running: placeholder.scanning && placeholder.visible
                loops: Animation.Infinite
                from: 0
                to: 1
                duration: 3000
            }
        }
    }
}
