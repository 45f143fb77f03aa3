import QtQuick
import QtQuick.Layouts
import Vistrela

// The line between groups of navigation entries.
Rectangle {
    Layout.fillWidth: true
    Layout.leftMargin: 28
    Layout.rightMargin: 28
    Layout.topMargin: AppTheme.spacing.small
    Layout.bottomMargin: AppTheme.spacing.small
    implicitHeight: 1
    color: AppTheme.outlineVariantColor
}
