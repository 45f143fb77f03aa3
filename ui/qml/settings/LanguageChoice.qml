import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// One language of the language list, by its own name. The stored language is the one marked, also
// after a choice that failed, so a press does not check it.
RadioButton {
    id: choice

    required property string tag
    required property string name

    objectName: "language_" + (tag.length > 0 ? tag : "system")
    Layout.fillWidth: true
    text: name
    checkable: false
    Accessible.name: name

    contentItem: Label {
        leftPadding: choice.mirrored ? 0 : choice.indicator.width + choice.spacing
        rightPadding: choice.mirrored ? choice.indicator.width + choice.spacing : 0
        text: choice.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        // Every name at the start of its row, a name in another direction than the page's too. A dialog
        // in a right-to-left language mirrors its content, which turns a text's alignment round as well.
        horizontalAlignment: choice.mirrored !== LayoutMirroring.enabled ? Text.AlignRight : Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: AppTheme.typeScale.bodyLarge
        color: AppTheme.scheme.onSurface
    }
}
