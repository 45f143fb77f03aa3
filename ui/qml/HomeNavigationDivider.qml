import QtQuick
import QtQuick.Layouts
import Vistrela

// The line between groups of navigation entries.
Rectangle {
    Layout.fillWidth: true
    Layout.leftMargin: 28
    Layout.rightMargin: 28
    Layout.topMargin: 8
    Layout.bottomMargin: 8
    implicitHeight: 1
    color: Kit.outlineVariantColor(AppTheme.scheme)
}
