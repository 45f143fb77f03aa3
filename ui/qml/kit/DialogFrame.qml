import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The frame of the program's centred dialogs: the title and the content each at most 372 wide, the
// content scrolling when it is taller than the window, the actions at the end. Opened through the dialog
// host (Navigator.dialogs): answer() closes it with an answer; Escape or a tap outside close it without.
Dialog {
    id: frame

    // Popups live in the window's overlay, outside the root view's mirroring: they read the reading
    // direction where the root view does.
    readonly property bool rightToLeft: Application.layoutDirection === Qt.RightToLeft

    // Given by the dialog host.
    property int dialogId: 0
    // The content's inset on every side; the frame's own padding when negative.
    property real contentInset: -1
    // The gap between the content's parts; a dialog with gaps of its own sets 0.
    property real contentSpacing: AppTheme.spacing.medium
    // The title's lines at most, the last one cut with an ellipsis; Text's own default sets no limit.
    property int titleMaximumLines: 2147483647
    default property alias content: contentColumn.data
    // The buttons, in order; they line up at the end.
    property alias actions: actionRow.data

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
    anchors.centerIn: parent
    modal: true
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
    }
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(372 + leftPadding + rightPadding, parent ? parent.width - 32 : 420)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)

    header: Label {
        visible: frame.title.length > 0
        text: frame.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: frame.titleMaximumLines
        elide: Text.ElideRight
        horizontalAlignment: frame.rightToLeft ? Text.AlignRight : Text.AlignLeft
        topPadding: AppTheme.spacing.extraLarge
        leftPadding: AppTheme.spacing.extraLarge
        rightPadding: AppTheme.spacing.extraLarge
        font.pixelSize: AppTheme.typeScale.headlineSmall
        color: AppTheme.scheme.onSurface
    }

    // The frame's one child, which the popup sizes itself to.
    Flickable {
        id: scroller

        anchors.fill: parent
        LayoutMirroring.enabled: frame.rightToLeft
        LayoutMirroring.childrenInherit: true
        implicitHeight: contentColumn.implicitHeight + 2 * Math.max(0, frame.contentInset)
        contentHeight: implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: contentColumn

            x: Math.max(0, frame.contentInset)
            y: Math.max(0, frame.contentInset)
            width: Math.min(372, scroller.width - 2 * Math.max(0, frame.contentInset))
            spacing: frame.contentSpacing
        }
    }

    footer: Item {
        LayoutMirroring.enabled: frame.rightToLeft
        LayoutMirroring.childrenInherit: true
        implicitHeight: actionRow.implicitHeight + AppTheme.spacing.large
        implicitWidth: actionRow.implicitWidth + 2 * AppTheme.spacing.large

        Row {
            id: actionRow

            anchors.right: parent.right
            anchors.rightMargin: AppTheme.spacing.large
            anchors.top: parent.top
            spacing: AppTheme.spacing.small
        }
    }
}
