import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// How other devices see this computer: the caption, its name (at most two lines) and the rename button.
Item {
    id: card

    property string name
    property bool roomy: false

    signal renameRequested

    implicitHeight: frame.implicitHeight + frame.anchors.topMargin + frame.anchors.bottomMargin

    Rectangle {
        id: frame

        anchors.fill: parent
        anchors.leftMargin: card.roomy ? 0 : AppTheme.spacing.large
        anchors.rightMargin: card.roomy ? 0 : AppTheme.spacing.large
        anchors.topMargin: card.roomy ? 0 : AppTheme.spacing.small
        anchors.bottomMargin: AppTheme.spacing.small
        implicitHeight: content.implicitHeight + 2 * AppTheme.spacing.large
        radius: 12
        color: AppTheme.cardSurfaceColor

        ColumnLayout {
            id: content

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: AppTheme.spacing.large
            anchors.rightMargin: AppTheme.spacing.small
            spacing: AppTheme.spacing.extraSmall

            Label {
                Layout.fillWidth: true
                text: DevicesTexts.seenAs
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: AppTheme.onSurfaceVariantColor
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: AppTheme.spacing.extraSmall

                Label {
                    objectName: "thisDeviceName"
                    Layout.fillWidth: true
                    text: card.name
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    font.pixelSize: AppTheme.typeScale.titleLarge
                    font.weight: Font.Bold
                    color: AppTheme.scheme.onSurface
                }

                IconToolButton {
                    objectName: "renameThisDevice"
                    Layout.alignment: Qt.AlignTop
                    iconName: "edit"
                    iconSize: 18
                    tip: DevicesTexts.editName
                    onClicked: card.renameRequested()
                }
            }
        }
    }
}
