import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// A tab whose page is not part of the program yet: its icon and title in the middle of the page.
Item {
    id: placeholder

    // Untyped, so that qmllint reads its colours as colours.
    readonly property var scheme: AppTheme.scheme

    property string title
    property string icon

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(placeholder.width - 48, 360)
        spacing: 16

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 96
            implicitHeight: 96
            radius: 28
            color: Kit.primaryContainerColor(AppTheme.scheme)

            AppIcon {
                anchors.centerIn: parent
                name: placeholder.icon
                size: 48
                color: Kit.onPrimaryContainerColor(AppTheme.scheme)
            }
        }

        Label {
            Layout.fillWidth: true
            text: placeholder.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 24
            font.weight: Font.Bold
            color: placeholder.scheme.onSurface
        }
    }
}
