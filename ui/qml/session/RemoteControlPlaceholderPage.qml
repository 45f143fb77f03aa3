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

    objectName: "remoteControlPlaceholderPage"
    background: BackgroundGradient {}

    header: PageHeader {
        icon: "cast"
        title: page.controller.displayName
        trailing: PageCloseButton {
            objectName: "remoteControlPlaceholderEnd"
            closeAction: page.controller.ending ? null : () => page.controller.end()
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(page.width - 2 * AppTheme.spacing.large, 500)
        spacing: AppTheme.spacing.large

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
                color: AppTheme.scheme.onSurface
            }
        }
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            visible: page.controller.errorText !== ""
            name: "warning"
            size: 48
            color: AppTheme.scheme.error
        }
        Label {
            objectName: "remoteControlPlaceholderStatus"
            Layout.fillWidth: true
            text: page.controller.errorText !== "" ? page.controller.errorText : page.controller.statusText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: AppTheme.typeScale.bodyExtraLarge
            color: page.controller.controlAvailable ? AppTheme.scheme.primary : AppTheme.onSurfaceVariantColor
        }
    }
}
