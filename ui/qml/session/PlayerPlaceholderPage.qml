import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// What both player placeholders show on the player's dark backdrop: the show's title with a close
// button, and below a picture, the progress and a status line. The placeholder pages fill it in.
Page {
    id: page

    // The prefix of the parts' object names ("…End", "…Progress", "…Status").
    property string partsName
    property string titleText
    // While the show ends, the close button waits.
    property bool ending: false
    // A warning in place of the slideshow picture.
    property bool failed: false
    property bool progressShown: false
    property bool progressIndeterminate: false
    // 0 .. 1.
    property real progress: 0
    property string statusText

    signal endRequested

    Material.theme: Material.Dark
    background: Rectangle {
        color: "black"
    }

    header: PageHeader {
        gradientBand: false
        icon: "slideshow"
        foreground: "white"
        title: page.titleText
        trailing: ToolButton {
            objectName: page.partsName + "End"
            implicitWidth: AppTheme.sizes.touchTarget
            implicitHeight: AppTheme.sizes.touchTarget
            enabled: !page.ending
            contentItem: AppIcon {
                name: "close"
                color: Qt.alpha("white", parent.enabled ? 1 : 0.38)
            }
            Accessible.name: KitTexts.close
            ToolTip.text: KitTexts.close
            ToolTip.visible: hovered
            ToolTip.delay: 500
            onClicked: page.endRequested()
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(page.width - 48, 360)
        spacing: AppTheme.spacing.large

        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: page.failed ? "warning" : "slideshow"
            size: 64
            color: "white"
        }
        ProgressBar {
            objectName: page.partsName + "Progress"
            Layout.fillWidth: true
            visible: page.progressShown
            from: 0
            to: 1
            value: page.progress
            indeterminate: page.progressIndeterminate
        }
        Label {
            objectName: page.partsName + "Status"
            Layout.fillWidth: true
            text: page.statusText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: AppTheme.typeScale.bodyExtraLarge
            color: "white"
        }
    }
}
