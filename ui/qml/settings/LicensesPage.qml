import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The licences of the program and of what it is built with and ships: each part with its licence's
// name, and the licence's text on demand.
Page {
    id: page

    required property LicensesPageController controller
    property int pageId: 0

    objectName: "licensesPage"
    background: BackgroundGradient {}

    header: PageHeader {
        title: AboutTexts.licenses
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

    ListView {
        id: list

        anchors.fill: parent
        topMargin: AppTheme.spacing.small
        bottomMargin: AppTheme.spacing.large
        spacing: AppTheme.spacing.small
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        model: page.controller.licenses

        delegate: Rectangle {
            id: entry

            required property string component
            required property string license
            required property string text
            property bool expanded: false

            // Centred, as wide as the page's content column.
            x: (ListView.view.width - width) / 2
            width: Math.min(540, ListView.view.width - 2 * AppTheme.spacing.large)
            implicitHeight: entryColumn.implicitHeight + 2 * AppTheme.spacing.large
            radius: 16
            color: AppTheme.cardSurfaceColor
            border.width: 1
            border.color: AppTheme.outlineVariantColor

            ColumnLayout {
                id: entryColumn

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: AppTheme.spacing.large
                spacing: AppTheme.spacing.extraSmall

                Label {
                    Layout.fillWidth: true
                    text: entry.component
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: AppTheme.typeScale.bodyLarge
                    font.weight: Font.Bold
                    color: AppTheme.scheme.onSurface
                }
                Label {
                    Layout.fillWidth: true
                    text: entry.license
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: AppTheme.onSurfaceVariantColor
                }
                Label {
                    Layout.fillWidth: true
                    Layout.topMargin: AppTheme.spacing.small
                    visible: entry.expanded
                    text: entry.expanded ? entry.text : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    // Licence texts keep their own line breaks and read left to right.
                    horizontalAlignment: Text.AlignLeft
                    LayoutMirroring.enabled: false
                    font.family: "monospace"
                    font.pixelSize: AppTheme.typeScale.labelMedium
                    color: AppTheme.scheme.onSurface
                }
                Button {
                    Layout.alignment: Qt.AlignLeft
                    font.capitalization: Font.MixedCase
                    flat: true
                    text: entry.expanded ? CommonTexts.showLess : CommonTexts.showMore
                    onClicked: entry.expanded = !entry.expanded
                }
            }
        }
    }
}
