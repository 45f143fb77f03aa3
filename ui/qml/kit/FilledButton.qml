import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vistrela

// A filled button in colours of the caller's choice (the scheme's primary by default), with the label
// in the matching on-colour; disabled, on-surface at 12 % (or the caller's colour) with the disabled text
// colour.
Button {
    id: button

    // Labels read as written, in every language; the style would set them in capitals.
    font.capitalization: Font.MixedCase

    property color fillColor: AppTheme.scheme.primary
    property color labelColor: AppTheme.scheme.onPrimary
    property color disabledFillColor: Qt.alpha(AppTheme.scheme.onSurface, 0.12)
    property real radius: 20

    contentItem: Label {
        text: button.text
        textFormat: Text.PlainText
        font: button.font
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: button.enabled ? button.labelColor : AppTheme.translucentSurfaceColor
    }
    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 40
        radius: button.radius
        // One layer under the fill would show as a rim through the fill's smoothed edge.
        color: button.enabled ? button.fillColor : button.disabledFillColor

        // The pressed and hovered look.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: button.labelColor
            opacity: button.pressed ? 0.12 : button.hovered ? 0.08 : 0
        }
    }
}
