import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// A peer asks to pair: who it is, with Approve and Decline. Leaving the page any other way declines.
Page {
    id: page

    // Given by the navigator.
    property int pageId: 0
    required property PairingRequestPageController controller
    readonly property bool compact: height - AppTheme.sizes.appBarHeight < 550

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
        contentHeight: Math.max(height, column.implicitHeight + 2 * AppTheme.spacing.large)
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column

            width: Math.min(500, scroller.width - 2 * AppTheme.spacing.large)
            x: (scroller.width - width) / 2
            height: Math.max(implicitHeight, scroller.height - 2 * AppTheme.spacing.large)
            y: AppTheme.spacing.large
            spacing: page.compact ? AppTheme.spacing.small : AppTheme.spacing.large

            Label {
                Layout.fillWidth: true
                text: page.controller.titleText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: page.compact ? AppTheme.typeScale.headlineSmall : AppTheme.typeScale.headlineLarge
            }
            Item {
                Layout.fillHeight: true
            }
            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "devices"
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
                font.pixelSize: page.compact ? 20 : AppTheme.typeScale.headlineSmall
                font.weight: Font.Bold
            }
            Label {
                Layout.fillWidth: true
                text: page.controller.deviceTypeName + " · " + page.controller.address
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: AppTheme.onSurfaceVariantColor
            }
            Item {
                Layout.fillHeight: true
            }
            FilledButton {
                objectName: "pairingApprove"
                Layout.alignment: Qt.AlignHCenter
                Layout.minimumWidth: page.compact ? 200 : 280
                Layout.minimumHeight: page.compact ? 70 : 100
                enabled: !page.controller.answered
                text: page.controller.approveText
                font.pixelSize: AppTheme.typeScale.bodyExtraLarge
                fillColor: "#2E7D32"
                labelColor: "white"
                onClicked: page.controller.approve()
            }
            FilledButton {
                objectName: "pairingDecline"
                Layout.alignment: Qt.AlignHCenter
                Layout.minimumWidth: page.compact ? 200 : 280
                Layout.minimumHeight: page.compact ? 70 : 100
                enabled: !page.controller.answered
                text: page.controller.declineText
                font.pixelSize: AppTheme.typeScale.bodyExtraLarge
                fillColor: "#C62828"
                labelColor: "white"
                onClicked: page.controller.decline()
            }
        }
    }
}
