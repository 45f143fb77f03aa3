import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vistrela

// The question code outside the pages asks the user; its answer goes back to the navigator. Closing it
// any other way (Escape, a click outside) counts as not confirmed.
Dialog {
    id: dialog

    objectName: "confirmationDialog"

    property int questionId: 0
    property bool answered: false
    property alias message: messageLabel.text
    property alias confirmLabel: confirmButton.text
    property alias cancelLabel: cancelButton.text

    function ask(id, title, message, confirmLabel, cancelLabel) {
        if (visible && !answered)
            Navigator.answerConfirmation(questionId, false);
        questionId = id;
        answered = false;
        dialog.title = title;
        dialog.message = message;
        dialog.confirmLabel = confirmLabel;
        dialog.cancelLabel = cancelLabel;
        open();
    }

    function answer(confirmed) {
        if (answered)
            return;
        answered = true;
        Navigator.answerConfirmation(questionId, confirmed);
        close();
    }

    modal: true
    onClosed: answer(false)

    Label {
        id: messageLabel

        width: parent.width
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        Button {
            id: cancelButton

            flat: true
            onClicked: dialog.answer(false)
        }
        Button {
            id: confirmButton

            flat: true
            onClicked: dialog.answer(true)
        }
    }
}
