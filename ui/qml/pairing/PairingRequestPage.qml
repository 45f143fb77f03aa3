import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// A peer asks to pair: who it is, "Advanced" for the name and rights it will have here, Approve and
// Decline. Leaving the page any other way declines; the page closes by itself once the request can no
// longer be answered.
Page {
    id: page

    // Given by the navigator.
    property int pageId: 0
    required property PairingRequestPageController controller
    readonly property bool compact: controller.isCompact(height)
    readonly property real gap: compact ? AppTheme.spacing.small : AppTheme.spacing.large

    objectName: "pairingRequestPage"
    background: BackgroundGradient {}

    header: PageHeader {
        leading: ToolButton {
            contentItem: AppIcon {
                name: "arrow_back"
                color: AppTheme.scheme.onSurface
                // The arrow points back in the reading direction.
                mirrored: page.mirrored
            }
            onClicked: Navigator.pages.requestPop()
        }
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentHeight: Math.max(height, column.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column

            width: Math.min(500, scroller.width - 2 * AppTheme.spacing.large)
            x: (scroller.width - width) / 2
            height: Math.max(implicitHeight, scroller.height)
            // The gaps are the items below; the flexible space spreads the parts over the height.
            spacing: 0

            Label {
                Layout.fillWidth: true
                text: PairingTexts.requestTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: page.compact ? AppTheme.typeScale.headlineSmall : AppTheme.typeScale.headlineLarge
            }
            Item {
                Layout.fillHeight: true
            }
            Item {
                Layout.preferredHeight: page.gap
            }
            AppIcon {
                objectName: "pairingRequestIcon"
                Layout.alignment: Qt.AlignHCenter
                name: page.controller.deviceTypeIcon
                size: page.compact ? 80 : 140
                color: AppTheme.scheme.primary
            }
            Label {
                objectName: "pairingRequestName"
                Layout.fillWidth: true
                text: page.controller.name
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: page.compact ? AppTheme.typeScale.titleLarge : AppTheme.typeScale.headlineSmall
                font.weight: Font.Bold
            }
            Label {
                Layout.fillWidth: true
                text: page.controller.deviceTypeName + " · " + page.controller.address
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: page.compact ? AppTheme.typeScale.labelLarge : AppTheme.typeScale.bodyLarge
                color: AppTheme.onSurfaceVariantColor
            }
            Item {
                Layout.preferredHeight: page.gap
            }
            Item {
                Layout.fillHeight: true
            }
            Button {
                id: advanced

                objectName: "pairingAdvanced"
                Layout.alignment: Qt.AlignHCenter
                flat: true
                enabled: !page.controller.answered
                font.capitalization: Font.MixedCase
                text: DevicesTexts.advanced
                contentItem: RowLayout {
                    spacing: AppTheme.spacing.small

                    AppIcon {
                        name: "tune"
                        size: 20
                        color: advanced.enabled ? AppTheme.scheme.primary : AppTheme.translucentSurfaceColor
                    }
                    Label {
                        text: advanced.text
                        textFormat: Text.PlainText
                        font: advanced.font
                        color: advanced.enabled ? AppTheme.scheme.primary : AppTheme.translucentSurfaceColor
                    }
                }
                onClicked: page.controller.editAdvanced()
            }
            Item {
                Layout.preferredHeight: page.gap
            }
            PairingAnswerButton {
                objectName: "pairingApprove"
                Layout.alignment: Qt.AlignHCenter
                Layout.minimumWidth: page.compact ? 200 : 280
                Layout.minimumHeight: page.compact ? 70 : 100
                enabled: !page.controller.answered
                text: PairingTexts.approve
                iconName: "check"
                iconSize: page.compact ? 28 : 40
                font.pixelSize: page.compact ? AppTheme.typeScale.bodyLarge : AppTheme.typeScale.bodyExtraLarge
                fillColor: "#2E7D32"
                onClicked: page.controller.approve()
            }
            Item {
                Layout.preferredHeight: page.gap
            }
            PairingAnswerButton {
                objectName: "pairingDecline"
                Layout.alignment: Qt.AlignHCenter
                Layout.minimumWidth: page.compact ? 200 : 280
                Layout.minimumHeight: page.compact ? 70 : 100
                enabled: !page.controller.answered
                text: PairingTexts.decline
                iconName: "close"
                iconSize: page.compact ? 28 : 40
                font.pixelSize: page.compact ? AppTheme.typeScale.bodyLarge : AppTheme.typeScale.bodyExtraLarge
                fillColor: "#C62828"
                onClicked: page.controller.decline()
            }
            Item {
                Layout.preferredHeight: page.gap
            }
        }
    }
}
