import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Window
import Vistrela

// The about tab: the logo, the name, the version and the copyright notice, the web site, what the
// program does, and the licences, the terms of use and the privacy policy. Pushed as a page of its own
// (standalone) it has its own bar with the back button and the page background.
Page {
    id: page

    required property AboutTabController controller
    property bool standalone: false
    // The page's id on the stack, when standalone.
    property int pageId: 0

    readonly property var insets: Kit.contentInsets(width)
    readonly property var edges: standalone ? Kit.padding(insets, 0, AppTheme.spacing.large, 0, AppTheme.spacing.large)
                                            : Kit.padding(insets, 0, 0, AppTheme.spacing.large, AppTheme.spacing.large)

    objectName: "aboutTabPage"
    // The year of the notice is the clock's whenever the tab comes back.
    onVisibleChanged: {
        if (visible)
            controller.refresh();
    }

    background: Item {
        BackgroundGradient {
            anchors.fill: parent
            visible: page.standalone
        }
    }

    header: PageHeader {
        visible: page.standalone
        height: page.standalone ? AppTheme.sizes.appBarHeight : 0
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

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + page.edges.top + page.edges.bottom
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column

            x: page.edges.left
            y: page.edges.top
            width: scroller.width - page.edges.left - page.edges.right
            spacing: 0

            Image {
                objectName: "aboutLogo"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 256
                Layout.preferredHeight: 256
                source: page.controller.logoSource(Screen.devicePixelRatio)
                sourceSize.width: 256 * Screen.devicePixelRatio
                sourceSize.height: 256 * Screen.devicePixelRatio
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
                asynchronous: true
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.spacing.large
                text: page.controller.productName
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: AppTheme.typeScale.headlineLarge
                font.weight: Font.Bold
                color: AppTheme.scheme.onSurface
            }
            Label {
                objectName: "aboutVersion"
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.spacing.large
                visible: text.length > 0
                text: page.controller.versionText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                color: AppTheme.scheme.onSurface
            }
            Label {
                objectName: "aboutCopyright"
                Layout.fillWidth: true
                Layout.topMargin: AppTheme.spacing.extraSmall
                text: page.controller.copyrightText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: AppTheme.onSurfaceVariantColor
            }
            Button {
                objectName: "aboutWebsite"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: AppTheme.spacing.small
                font.capitalization: Font.MixedCase
                flat: true
                text: page.controller.websiteLabel
                onClicked: page.controller.openWebsite()
            }
            Label {
                Layout.fillWidth: true
                leftPadding: AppTheme.spacing.small
                rightPadding: AppTheme.spacing.small
                topPadding: AppTheme.spacing.large
                bottomPadding: AppTheme.spacing.large
                text: AboutTexts.description
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeight: 1.45
                font.pixelSize: AppTheme.typeScale.bodyLarge
                color: AppTheme.scheme.onSurface
            }
            Label {
                Layout.fillWidth: true
                visible: text.length > 0
                leftPadding: AppTheme.spacing.small
                rightPadding: AppTheme.spacing.small
                bottomPadding: 32
                text: page.controller.platformLine
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeight: 1.45
                font.pixelSize: AppTheme.typeScale.bodyLarge
                color: AppTheme.scheme.onSurface
            }
            Flow {
                id: links

                readonly property real rowWidth: licenses.width + terms.width + privacy.width

                Layout.fillWidth: true
                Layout.leftMargin: AppTheme.spacing.small
                Layout.rightMargin: AppTheme.spacing.small
                Layout.bottomMargin: AppTheme.spacing.small
                // Centred while the three fit on one line.
                leftPadding: Math.max(0, Math.floor((width - rowWidth) / 2) - 1)
                rightPadding: leftPadding

                Button {
                    id: licenses

                    objectName: "aboutLicenses"
                    font.capitalization: Font.MixedCase
                    flat: true
                    text: AboutTexts.licenses
                    onClicked: page.controller.openLicenses()
                }
                Button {
                    id: terms

                    objectName: "aboutTerms"
                    font.capitalization: Font.MixedCase
                    flat: true
                    text: AboutTexts.termsOfUse
                    onClicked: page.controller.openTermsOfUse()
                }
                Button {
                    id: privacy

                    objectName: "aboutPrivacy"
                    font.capitalization: Font.MixedCase
                    flat: true
                    text: AboutTexts.privacyPolicy
                    onClicked: page.controller.openPrivacyPolicy()
                }
            }
        }
    }
}
