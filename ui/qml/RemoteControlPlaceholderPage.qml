import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// Stands in for the remote control while this computer sends a show: the display, the preparation's
// progress or error, then whether the display answers. Closing it ends the show on the display.
Page {
    id: page

    // Given by the navigator.
    property int pageId: 0
    required property RemoteControlPlaceholderController controller
    // Untyped, so that qmllint reads its colours as colours.
    readonly property var scheme: AppTheme.scheme

    objectName: "remoteControlPlaceholderPage"
    background: BackgroundGradient {}

    header: ToolBar {
        height: 56
        Material.background: "transparent"
        Material.elevation: 0
        background: GradientBand {
            pageWidth: page.width
            pageHeight: page.height
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0

            AppIcon {
                Layout.leftMargin: 16
                name: "cast"
                color: page.scheme.onSurface
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                text: page.controller.displayName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 22
                color: page.scheme.onSurface
            }
            PageCloseButton {
                objectName: "remoteControlPlaceholderEnd"
                Layout.rightMargin: 4
                closeAction: page.controller.ending ? null : () => page.controller.end()
            }
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(page.width - 32, 500)
        spacing: 16

        // The preparation spins with its share done in the middle, once there is something to count.
        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 96
            implicitHeight: 96
            visible: page.controller.preparing

            BusyIndicator {
                anchors.fill: parent
                running: parent.visible
            }
            Label {
                objectName: "remoteControlPlaceholderProgress"
                anchors.centerIn: parent
                text: page.controller.progressText
                textFormat: Text.PlainText
                color: page.scheme.onSurface
            }
        }
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            visible: page.controller.errorText !== ""
            name: "warning"
            size: 48
            color: page.scheme.error
        }
        Label {
            objectName: "remoteControlPlaceholderStatus"
            Layout.fillWidth: true
            text: page.controller.errorText !== "" ? page.controller.errorText : page.controller.statusText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 18
            color: page.controller.controlAvailable ? page.scheme.primary
                                                    : Kit.onSurfaceVariantColor(AppTheme.scheme)
        }
    }
}
