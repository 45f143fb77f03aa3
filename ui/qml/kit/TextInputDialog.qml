import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// One line of text from the user: "OK" or Enter answer the text (the dialog host trims it), "Cancel"
// or any other way out answer nothing. In numeric mode only the digits 0 to 9 stay, typed or pasted.
DialogFrame {
    id: dialog

    objectName: "textInputDialog"

    property string text
    property string hint
    property bool numeric: false
    // At most this many characters; no limit when 0.
    property int maxLength: 0

    function confirm() {
        if (visible)
            answer(field.text);
    }

    onOpened: field.forceActiveFocus()

    TextField {
        id: field

        objectName: "textInputField"
        Layout.fillWidth: true
        text: dialog.text
        placeholderText: dialog.hint
        maximumLength: dialog.maxLength > 0 ? dialog.maxLength : 32767
        focus: true
        inputMethodHints: dialog.numeric ? Qt.ImhDigitsOnly : Qt.ImhNone
        onTextEdited: {
            if (!dialog.numeric)
                return;
            const filtered = Kit.digitsOnly(text, cursorPosition);
            if (filtered.text !== text) {
                text = filtered.text;
                cursorPosition = filtered.cursor;
            }
        }
        onAccepted: dialog.confirm()
    }

    actions: [
        Button {
            font.capitalization: Font.MixedCase
            objectName: "textInputCancel"
            text: KitTexts.cancel
            flat: true
            onClicked: dialog.close()
        },
        FilledButton {
            objectName: "textInputOk"
            text: KitTexts.ok
            onClicked: dialog.confirm()
        }
    ]
}
