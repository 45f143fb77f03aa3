import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// One group of the settings tab: a card of elevation 4 with a thin border in the primary colour, its
// title, then its entries.
Item {
    id: section

    property string title
    default property alias entries: entryColumn.data

    Layout.fillWidth: true
    Layout.bottomMargin: AppTheme.spacing.small
    implicitHeight: content.implicitHeight + 2 * AppTheme.spacing.large

    CardSurface {
        anchors.fill: parent
        color: AppTheme.cardSurfaceColor
        borderColor: Qt.alpha(AppTheme.scheme.primary, AppTheme.dark ? 0.3 : 0.4)
        borderWidth: 1
        elevation: 4
    }

    ColumnLayout {
        id: content

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: AppTheme.spacing.large
        spacing: 10

        Label {
            Layout.fillWidth: true
            leftPadding: AppTheme.spacing.large
            rightPadding: AppTheme.spacing.large
            text: section.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: AppTheme.typeScale.titleLarge
            font.weight: Font.Medium
            color: AppTheme.scheme.onSurface
        }

        ColumnLayout {
            id: entryColumn

            Layout.fillWidth: true
            spacing: 0
        }
    }
}
