import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// A question to the user: "Cancel" answers false, "OK" true, any other way out nothing (which the
// dialog host's showConfirmDialog reads as false).
DialogFrame {
    id: dialog

    objectName: "confirmDialog"

    property string message

    Label {
        objectName: "confirmMessage"
        Layout.fillWidth: true
        text: dialog.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: AppTheme.onSurfaceVariantColor
    }

    actions: [
        Button {
            font.capitalization: Font.MixedCase
            objectName: "confirmCancel"
            text: CommonTexts.cancel
            flat: true
            onClicked: dialog.answer(false)
        },
        FilledButton {
            objectName: "confirmOk"
            text: CommonTexts.ok
            onClicked: dialog.answer(true)
        }
    ]
}
