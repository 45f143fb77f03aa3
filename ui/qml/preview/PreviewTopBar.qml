import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// The preview's top row, in white with a faint shadow so that it reads on any photo: close, the "3 / 12"
// title, and the menu with the file information and the removal.
Item {
    id: bar

    property string title

    signal closeRequested
    signal fileInfoRequested
    signal deleteRequested

    implicitHeight: 56

    // A shade from the top, so that the page below (whose own top row lies under this one) does not
    // mingle with the close and menu buttons.
    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -bar.height / 2
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Qt.rgba(0, 0, 0, 0.54)
            }
            GradientStop {
                position: 1
                color: "transparent"
            }
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ToolButton {
            objectName: "previewCloseButton"
            Layout.preferredWidth: 56
            Layout.preferredHeight: 56
            focusPolicy: Qt.NoFocus
            contentItem: ShadowedIcon {
                name: "close"
            }
            Accessible.name: CommonTexts.close
            ToolTip.text: CommonTexts.close
            ToolTip.visible: hovered
            ToolTip.delay: 500
            onClicked: bar.closeRequested()
        }

        Label {
            objectName: "previewTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 4
            text: bar.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            font.pixelSize: AppTheme.typeScale.titleLarge
            color: "white"
            style: Text.Raised
            styleColor: Qt.rgba(0, 0, 0, 0.6)
        }

        ToolButton {
            id: menuButton

            objectName: "previewMenuButton"
            Layout.preferredWidth: 56
            Layout.preferredHeight: 56
            focusPolicy: Qt.NoFocus
            contentItem: ShadowedIcon {
                name: "more_vert"
            }
            Accessible.name: HomeTexts.menu
            ToolTip.text: HomeTexts.menu
            ToolTip.visible: hovered && !menu.visible
            ToolTip.delay: 500
            onClicked: menu.open()

            ThemedMenu {
                id: menu

                objectName: "previewMenu"
                x: menuButton.mirrored ? 0 : menuButton.width - width
                y: menuButton.height

                MenuItem {
                    objectName: "previewFileInfoEntry"
                    implicitHeight: 48
                    text: PreviewTexts.fileInfo
                    icon.source: ""
                    contentItem: MenuEntryContent {
                        iconName: "info"
                        text: PreviewTexts.fileInfo
                    }
                    onTriggered: bar.fileInfoRequested()
                }
                MenuItem {
                    objectName: "previewDeleteEntry"
                    implicitHeight: 48
                    text: CommonTexts.delete_
                    contentItem: MenuEntryContent {
                        iconName: "delete"
                        text: CommonTexts.delete_
                    }
                    onTriggered: bar.deleteRequested()
                }
            }
        }
    }

    component ShadowedIcon: AppIcon {
        color: "white"
        style: Text.Raised
        styleColor: Qt.rgba(0, 0, 0, 0.6)
    }

    component MenuEntryContent: RowLayout {
        id: entryContent

        property string iconName
        property string text

        // The menu lies in the window's overlay, outside the root view's mirroring.
        LayoutMirroring.enabled: Application.layoutDirection === Qt.RightToLeft
        spacing: AppTheme.spacing.medium

        AppIcon {
            name: entryContent.iconName
            color: AppTheme.scheme.onSurface
        }
        Label {
            Layout.fillWidth: true
            text: entryContent.text
            textFormat: Text.PlainText
            font.pixelSize: AppTheme.typeScale.bodyLarge
            color: AppTheme.scheme.onSurface
        }
    }
}
