import QtQuick
import QtQuick.Controls
import Vistrela

// A language's code on a rounded square in the primary colour.
Rectangle {
    id: badge

    property string code
    property real codeSize: 12.8
    property real size: 32

    implicitWidth: size
    implicitHeight: size
    radius: 10
    color: AppTheme.scheme.primary

    Label {
        anchors.centerIn: parent
        // Codes read left to right in every language.
        LayoutMirroring.enabled: false
        text: badge.code
        textFormat: Text.PlainText
        font.pixelSize: badge.codeSize
        font.weight: Font.Bold
        lineHeight: 1.0
        maximumLineCount: 1
        color: AppTheme.scheme.onPrimary
    }
}
