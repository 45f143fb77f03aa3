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
    readonly property var scheme: AppTheme.scheme
    readonly property bool compact: height - 56 < 550

    objectName: "pairingRequestPage"
    background: BackgroundGradient {}

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0
        height: 56

        background: GradientBand {
            pageWidth: page.width
            pageHeight: page.height
        }

        ToolButton {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: AppIcon {
                name: "arrow_back"
                color: page.scheme.onSurface
                // The arrow points back in the reading direction.
                mirrored: page.LayoutMirroring.enabled
            }
            onClicked: Navigator.pages.requestPop()
        }
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentHeight: Math.max(height, column.implicitHeight + 32)
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column

            width: Math.min(500, scroller.width - 32)
            x: (scroller.width - width) / 2
            height: Math.max(implicitHeight, scroller.height - 32)
            y: 16
            spacing: page.compact ? 8 : 16

            Label {
                Layout.fillWidth: true
                text: page.controller.titleText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: page.compact ? 24 : 32
            }
            Item {
                Layout.fillHeight: true
            }
            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "devices"
                size: page.compact ? 80 : 140
                color: page.scheme.primary
            }
            Label {
                objectName: "pairingRequestName"
                Layout.fillWidth: true
                text: page.controller.name
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: page.compact ? 20 : 24
                font.weight: Font.Bold
            }
            Label {
                Layout.fillWidth: true
                text: page.controller.deviceTypeName + " · " + page.controller.address
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Kit.onSurfaceVariantColor(AppTheme.scheme)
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
                font.pixelSize: 18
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
                font.pixelSize: 18
                fillColor: "#C62828"
                labelColor: "white"
                onClicked: page.controller.decline()
            }
        }
    }
}
