import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The remote control of a show this computer sends: how the preparation goes, then the photo the
// display shows, its place and the connection's state, and the controls that steer the show there.
// Leaving asks "End show?" first.
Page {
    id: page

    // Given by the navigator.
    property int pageId: 0
    required property RemoteControlPageController controller

    readonly property bool wide: width > 500
    readonly property var column: Kit.contentInsets(width)

    objectName: "remoteControlPage"
    background: BackgroundGradient {}

    header: PageHeader {
        icon: "settings_remote"
        title: page.controller.displayName
        trailing: PageCloseButton {
            objectName: "remoteControlClose"
            closeAction: page.controller.ending ? null : () => page.controller.end()
        }
    }

    // Preparing: after half a second the share of photos checked, then the error when it failed.
    ColumnLayout {
        objectName: "remoteControlPreparation"
        anchors.centerIn: parent
        width: Math.min(page.width - 32, 500)
        visible: page.controller.preparationShown
        spacing: 0

        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 96
            implicitHeight: 96
            visible: page.controller.indicatorShown

            ProgressRing {
                objectName: "remoteControlRing"
                anchors.fill: parent
                value: page.controller.progress
                color: AppTheme.scheme.primary
            }
            Label {
                objectName: "remoteControlPercent"
                anchors.centerIn: parent
                text: page.controller.percentText
                textFormat: Text.PlainText
                color: AppTheme.scheme.onSurface
            }
        }
        Label {
            objectName: "remoteControlPreparationText"
            Layout.fillWidth: true
            Layout.topMargin: page.controller.indicatorShown ? 16 : 0
            visible: page.controller.preparationTextShown
            text: page.controller.preparationText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: AppTheme.typeScale.bodyExtraLarge
            color: AppTheme.scheme.onSurface
        }
    }

    // Running: the display's photo, the controls and the strip at the bottom.
    Flickable {
        id: scroller

        objectName: "remoteControlShow"
        anchors.fill: parent
        anchors.bottomMargin: stripArea.height
        visible: !page.controller.preparationShown
        contentHeight: body.implicitHeight + 8 + 16
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        RemoteControlBody {
            id: body

            x: page.wide ? Math.max(page.column.left, 16) : 0
            y: 8
            width: page.wide ? Math.min(500, page.width - 2 * x) : page.width
            controller: page.controller
            wide: page.wide
        }
    }

    Item {
        id: stripArea

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 116
        visible: !page.controller.preparationShown

        ThumbnailStrip {
            objectName: "remoteControlStrip"
            anchors.fill: parent
            model: page.controller.strip
            currentPosition: page.controller.position
            orderRevision: page.controller.orderRevision
            paddingLeft: 8
            paddingRight: 8
            paddingBottom: 10
            baseColor: AppTheme.outlineVariantColor
            shadowColor: Qt.rgba(0, 0, 0, 0.2)
            selectable: page.controller.navigationEnabled
            onSelected: position => page.controller.jump(position)
        }
    }
}
