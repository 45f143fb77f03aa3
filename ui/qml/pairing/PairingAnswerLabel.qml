import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// The icon and the label of an answer button, centred in the button; the label is cut short when the
// button is too narrow for both.
Item {
    id: content

    property string iconName
    property real iconSize: AppTheme.sizes.icon
    property string text
    property font font
    property color color

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    RowLayout {
        id: row

        anchors.centerIn: parent
        width: Math.min(implicitWidth, content.width)
        spacing: AppTheme.spacing.small

        AppIcon {
            name: content.iconName
            size: content.iconSize
            color: content.color
        }

        Label {
            Layout.fillWidth: true
            text: content.text
            textFormat: Text.PlainText
            font: content.font
            elide: Text.ElideRight
            color: content.color
        }
    }
}
