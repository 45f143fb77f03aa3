import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The frame of the program's bottom sheets: a panel centred at the bottom of the window, at most
// maxWidth wide, with rounded top corners and a centred header when there is a title or a subtitle.
// Opened through the dialog host (Navigator.dialogs): answer() closes it with an answer; a tap on the
// scrim, Escape or a drag down close it without one.
Popup {
    id: sheet

    // Popups live in the window's overlay, outside the root view's mirroring: they read the reading
    // direction where the root view does.
    readonly property bool rightToLeft: Application.layoutDirection === Qt.RightToLeft

    // Given by the dialog host.
    property int dialogId: 0
    property string title
    // None when empty.
    property string subtitle
    property real maxWidth: 640
    // The error-container colours, for warnings.
    property bool emphasised: false
    // The content's padding (the header's too, but for its bottom).
    property real sheetLeftPadding: AppTheme.spacing.large
    property real sheetTopPadding: AppTheme.spacing.large
    property real sheetRightPadding: AppTheme.spacing.large
    property real sheetBottomPadding: AppTheme.spacing.large
    readonly property bool hasHeader: title.length > 0 || subtitle.length > 0
    default property alias content: contentColumn.data

    signal answered(var value)

    function answer(value) {
        answered(value);
        close();
    }

    parent: Overlay.overlay
    // Popups live in the window's overlay, outside the root view: they take its theme and reading
    // direction themselves.
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.primary: AppTheme.scheme.primary
    Material.accent: AppTheme.scheme.primary
    Material.background: AppTheme.scheme.surface
    Material.foreground: AppTheme.scheme.onSurface
    modal: true
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(maxWidth, parent ? parent.width : maxWidth)
    height: Math.min(implicitHeight, parent ? parent.height : implicitHeight)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: 0

    enter: Transition {
        NumberAnimation {
            property: "opacity"
            from: 0
            to: 1
            duration: 200
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "opacity"
            to: 0
            duration: 150
        }
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: 24
            color: sheet.emphasised ? AppTheme.scheme.errorContainer : AppTheme.scheme.surfaceContainer
        }
        // Square bottom corners.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Math.min(24, parent.height / 2)
            color: sheet.emphasised ? AppTheme.scheme.errorContainer : AppTheme.scheme.surfaceContainer
        }
    }

    // The frame's one child, which the popup sizes itself to.
    Flickable {
        id: scroller

        anchors.fill: parent
        LayoutMirroring.enabled: sheet.rightToLeft
        LayoutMirroring.childrenInherit: true
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        // A drag down past a quarter of the sheet closes it.
        DragHandler {
            id: dragDown

            target: null
            xAxis.enabled: false
            onActiveChanged: {
                if (!active && translation.y > sheet.height / 4)
                    sheet.close();
            }
        }

        ColumnLayout {
            id: column

            width: scroller.width
            spacing: 0

            ColumnLayout {
                visible: sheet.hasHeader
                Layout.fillWidth: true
                Layout.leftMargin: sheet.sheetLeftPadding
                Layout.rightMargin: sheet.sheetRightPadding
                Layout.topMargin: sheet.sheetTopPadding
                spacing: 0

                Label {
                    objectName: "sheetTitle"
                    visible: sheet.title.length > 0
                    Layout.fillWidth: true
                    text: sheet.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: AppTheme.typeScale.headlineSmall
                    font.weight: Font.Bold
                    color: sheet.emphasised ? AppTheme.scheme.onErrorContainer : AppTheme.scheme.onSurface
                }
                Label {
                    objectName: "sheetSubtitle"
                    visible: sheet.subtitle.length > 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 10
                    Layout.rightMargin: 10
                    Layout.topMargin: AppTheme.spacing.large
                    Layout.bottomMargin: 20
                    text: sheet.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: AppTheme.typeScale.bodyLarge
                    color: sheet.emphasised ? AppTheme.scheme.onErrorContainer : AppTheme.scheme.onSurface
                }
            }

            ColumnLayout {
                id: contentColumn

                Layout.fillWidth: true
                Layout.leftMargin: sheet.sheetLeftPadding
                Layout.rightMargin: sheet.sheetRightPadding
                Layout.topMargin: sheet.hasHeader ? 0 : sheet.sheetTopPadding
                Layout.bottomMargin: sheet.sheetBottomPadding
                spacing: AppTheme.spacing.small
            }
        }
    }
}
