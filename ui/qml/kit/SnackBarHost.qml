import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The window's one snack bar, at the bottom above every page: icon, message, an optional action and an
// optional close icon. A new bar replaces the one showing at once; a swipe down dismisses it.
Item {
    id: host

    objectName: "snackBar"

    // The bar's state: Navigator.snackBars (untyped, so that qmllint reads its colours as colours).
    property var bars: null
    readonly property string message: bars ? bars.message : ""
    readonly property color background: !bars ? "transparent" : bars.hasBackground ? bars.background
                                                                 : bars.errorColors ? AppTheme.scheme.error
                                                                 : AppTheme.scheme.inverseSurface
    readonly property color foreground: !bars ? "transparent" : bars.hasForeground ? bars.foreground
                                                                 : bars.errorColors ? AppTheme.scheme.onError
                                                                 : AppTheme.scheme.inverseOnSurface

    visible: bars !== null && bars.visible
    implicitHeight: Math.max(AppTheme.sizes.touchTarget, row.implicitHeight + 12)

    Connections {
        target: host.bars

        // A replacing bar starts its entry afresh; the one it replaces leaves without an exit.
        function onSerialChanged() {
            entry.restart();
        }
    }

    Rectangle {
        id: bar

        width: parent.width
        height: parent.height
        radius: 4
        color: host.background

        NumberAnimation on opacity {
            id: entry

            from: 0
            to: 1
            duration: 150
        }

        DragHandler {
            id: swipe

            xAxis.enabled: false
            yAxis.minimum: 0
            onActiveChanged: {
                if (!active) {
                    if (bar.y > bar.height / 2 && host.bars)
                        host.bars.dismiss();
                    bar.y = 0;
                }
            }
        }

        RowLayout {
            id: row

            anchors.fill: parent
            anchors.leftMargin: AppTheme.spacing.large
            anchors.rightMargin: host.bars && (host.bars.showCloseIcon || host.bars.actionLabel.length > 0)
                                 ? AppTheme.spacing.extraSmall : AppTheme.spacing.large
            spacing: 0

            AppIcon {
                visible: name.length > 0
                name: host.bars ? host.bars.icon : ""
                color: host.foreground
                size: 20
                Layout.rightMargin: 10
            }
            Label {
                objectName: "snackBarMessage"
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.spacing.small
                Layout.bottomMargin: AppTheme.spacing.small
                text: host.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: host.foreground
            }
            Button {
                font.capitalization: Font.MixedCase
                objectName: "snackBarAction"
                visible: text.length > 0
                text: host.bars ? host.bars.actionLabel : ""
                flat: true
                Material.foreground: AppTheme.primaryContainerColor
                onClicked: host.bars.pressAction()
            }
            ToolButton {
                objectName: "snackBarClose"
                visible: host.bars !== null && host.bars.showCloseIcon
                contentItem: AppIcon {
                    name: "close"
                    color: host.foreground
                    size: 20
                }
                Accessible.name: CommonTexts.close
                onClicked: host.bars.dismiss()
            }
        }
    }
}
