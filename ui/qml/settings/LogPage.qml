import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The network log and the device's network and system facts, on two tabs, each copied as text for a
// problem report; the log can be cleared and every stored setting reset.
Page {
    id: page

    required property LogPageController controller
    property int pageId: 0

    objectName: "logPage"
    background: BackgroundGradient {}

    header: Column {
        PageHeader {
            width: parent.width
            title: LogTexts.title
            leading: ToolButton {
                objectName: "backButton"
                implicitWidth: AppTheme.sizes.touchTarget
                implicitHeight: AppTheme.sizes.touchTarget
                Layout.leftMargin: AppTheme.spacing.extraSmall
                contentItem: AppIcon {
                    name: "arrow_back"
                    mirrored: page.mirrored
                    color: AppTheme.scheme.onSurface
                }
                Accessible.name: CommonTexts.close
                ToolTip.text: CommonTexts.close
                ToolTip.visible: hovered
                ToolTip.delay: 500
                onClicked: Navigator.pages.popWithoutResult(page.pageId)
            }
        }
        TabBar {
            id: tabs

            objectName: "logTabs"
            width: parent.width
            currentIndex: pages.currentIndex
            Material.background: "transparent"

            TabButton {
                objectName: "logTab"
                contentItem: AppIcon {
                    name: "history"
                    color: tabs.currentIndex === 0 ? AppTheme.scheme.primary : AppTheme.onSurfaceVariantColor
                }
                Accessible.name: LogTexts.title
            }
            TabButton {
                objectName: "infoTab"
                contentItem: AppIcon {
                    name: "info"
                    color: tabs.currentIndex === 1 ? AppTheme.scheme.primary : AppTheme.onSurfaceVariantColor
                }
                Accessible.name: LogTexts.systemInfo
            }
        }
    }

    SwipeView {
        id: pages

        anchors.fill: parent
        currentIndex: tabs.currentIndex
        clip: true

        CenteredScrollColumn {
            objectName: "logColumn"

            Item {
                implicitHeight: 20
            }
            Repeater {
                model: page.controller.lines

                // The time in bold, then the entry's text, which wraps under the time. The entries open with
                // the program's own tags ("[UDP] ", "[TCP] "), so a line reads left to right in every
                // language, as its copied text does.
                Item {
                    id: line

                    required property string time
                    required property string text

                    objectName: "logLine"
                    Layout.fillWidth: true
                    implicitHeight: entry.implicitHeight
                    LayoutMirroring.enabled: false
                    LayoutMirroring.childrenInherit: true

                    Label {
                        id: stamp

                        objectName: "logLineTime"
                        text: line.time
                        textFormat: Text.PlainText
                        font.weight: Font.Bold
                        color: AppTheme.scheme.onSurface
                        onWidthChanged: entry.forceLayout()
                    }
                    Label {
                        id: entry

                        objectName: "logLineText"
                        width: parent.width
                        text: line.text
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        color: AppTheme.scheme.onSurface
                        // The first line leaves the time its room; the others run under it.
                        onLineLaidOut: laidOut => {
                            if (laidOut.number !== 0)
                                return;
                            laidOut.width = laidOut.width - stamp.width;
                            laidOut.x = laidOut.x + stamp.width;
                        }
                    }
                }
            }
            Label {
                objectName: "logEmpty"
                Layout.fillWidth: true
                Layout.topMargin: 20
                Layout.bottomMargin: 20
                visible: page.controller.logEmpty
                text: CommonTexts.empty
                textFormat: Text.PlainText
                color: AppTheme.onSurfaceVariantColor
            }
            Item {
                implicitHeight: 20
            }
            Flow {
                Layout.fillWidth: true
                spacing: 10

                FilledButton {
                    objectName: "copyLogButton"
                    text: CommonTexts.copy
                    enabled: !page.controller.logEmpty
                    onClicked: page.controller.copyLog()
                }
                FilledButton {
                    objectName: "clearLogButton"
                    text: CommonTexts.clear
                    enabled: !page.controller.logEmpty
                    onClicked: page.controller.clearLog()
                }
            }
            Item {
                implicitHeight: 10
            }
        }

        CenteredScrollColumn {
            objectName: "infoColumn"

            Repeater {
                model: page.controller.infoRows

                ColumnLayout {
                    id: row

                    required property string label
                    required property string value

                    Layout.fillWidth: true
                    Layout.topMargin: 20
                    spacing: 2

                    Label {
                        Layout.fillWidth: true
                        text: row.label
                        textFormat: Text.PlainText
                        // Label and value at the start of the row, whatever script each is in.
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        font.weight: Font.Bold
                        color: AppTheme.scheme.onSurface
                    }
                    Label {
                        Layout.fillWidth: true
                        text: row.value
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        // Between words; a word longer than the line (a path, a key) breaks where it must.
                        wrapMode: Text.Wrap
                        color: AppTheme.scheme.onSurface
                    }
                }
            }
            Flow {
                Layout.fillWidth: true
                Layout.topMargin: 20
                spacing: 10

                FilledButton {
                    objectName: "copyReportButton"
                    text: CommonTexts.copy
                    onClicked: page.controller.copySystemReport()
                }
                FilledButton {
                    objectName: "resetButton"
                    text: CommonTexts.reset
                    onClicked: page.controller.resetSettings()
                }
            }
            Item {
                implicitHeight: 10
            }
        }
    }
}
