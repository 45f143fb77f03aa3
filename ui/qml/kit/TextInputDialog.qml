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
    // The most characters the field takes.
    property int maximumLength: 32767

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
        maximumLength: dialog.maximumLength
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
            text: CommonTexts.cancel
            flat: true
            onClicked: dialog.close()
        },
        FilledButton {
            objectName: "textInputOk"
            text: CommonTexts.ok
            onClicked: dialog.confirm()
        }
    ]
}
