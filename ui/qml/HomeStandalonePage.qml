import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// A home tab pushed as a page of its own (settings and about in the compact layout).
Page {
    id: page

    // Untyped, so that qmllint reads its colours as colours.
    readonly property var scheme: AppTheme.scheme

    property int pageId: 0
    property string iconName
    property string pageTitle

    background: BackgroundGradient {}

    header: ToolBar {
        height: 56
        Material.elevation: 0
        background: GradientBand {
            pageWidth: page.width
            pageHeight: page.height
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0

            Label {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                text: page.pageTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 22
                color: page.scheme.onSurface
            }

            PageCloseButton {
                Layout.rightMargin: 4
                closeAction: () => Navigator.pages.popWithoutResult(page.pageId)
            }
        }
    }

    HomeTabPlaceholder {
        anchors.fill: parent
        title: page.pageTitle
        icon: page.iconName
    }
}
