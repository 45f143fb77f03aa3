import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// A tab whose page is not part of the program yet: its icon and title in the middle of the page.
Item {
    id: placeholder

    property string title
    property string icon

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(placeholder.width - 48, 360)
        spacing: AppTheme.spacing.large

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 96
            implicitHeight: 96
            radius: 28
            color: AppTheme.primaryContainerColor

            AppIcon {
                anchors.centerIn: parent
                name: placeholder.icon
                size: 48
                color: AppTheme.onPrimaryContainerColor
            }
        }

        Label {
            Layout.fillWidth: true
            text: placeholder.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: AppTheme.typeScale.headlineSmall
            font.weight: Font.Bold
            color: AppTheme.scheme.onSurface
        }
    }
}
