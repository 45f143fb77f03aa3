import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// Stands in for the slideshow player while this computer shows a show on its own screen: on the player's
// dark backdrop, how the check of the photos goes, why the show cannot play, or which photo it is at.
// Closing it ends the show.
Page {
    id: page

    // Given by the navigator.
    property int pageId: 0
    property LocalPlayerPlaceholderController controller: null

    objectName: "localPlayerPlaceholderPage"
    Material.theme: Material.Dark
    background: Rectangle {
        color: "black"
    }

    header: PageHeader {
        gradientBand: false
        icon: "slideshow"
        foreground: "white"
        title: page.controller ? page.controller.deviceName : ""
        trailing: ToolButton {
            objectName: "localPlayerPlaceholderEnd"
            implicitWidth: AppTheme.sizes.touchTarget
            implicitHeight: AppTheme.sizes.touchTarget
            enabled: page.controller !== null && !page.controller.ending
            contentItem: AppIcon {
                name: "close"
                color: Qt.alpha("white", parent.enabled ? 1 : 0.38)
            }
            Accessible.name: KitTexts.close
            ToolTip.text: KitTexts.close
            ToolTip.visible: hovered
            ToolTip.delay: 500
            onClicked: page.controller.end()
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(page.width - 48, 360)
        spacing: AppTheme.spacing.large

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: page.controller && page.controller.errorText !== "" ? "warning" : "slideshow"
            size: 64
            color: "white"
        }
        ProgressBar {
            objectName: "localPlayerPlaceholderProgress"
            Layout.fillWidth: true
            visible: page.controller !== null && page.controller.preparing
            from: 0
            to: 1
            value: page.controller ? page.controller.progress : 0
        }
        Label {
            objectName: "localPlayerPlaceholderStatus"
            Layout.fillWidth: true
            text: page.controller ? page.controller.statusText : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: AppTheme.typeScale.bodyExtraLarge
            color: "white"
        }
    }
}
