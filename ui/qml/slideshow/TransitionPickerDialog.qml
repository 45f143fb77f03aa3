import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// How photos give way to each other: the five transitions in their order. Choosing another one answers
// it at once (SlideshowTransitionType's number); "Cancel" or any other way out answers nothing.
DialogFrame {
    id: dialog

    // The transition the dialog opens with, by its number.
    property int value: 0

    objectName: "transitionPickerDialog"
    title: SlideshowTexts.transition

    // One transition of the list; choosing another one than the current answers it.
    component Choice: RadioButton {
        property int type
        property int current

        signal chosen(int choice)

        objectName: "transitionChoice" + type
        Layout.fillWidth: true
        text: Kit.transitionTypeLabel(type)
        checked: type === current
        onClicked: {
            if (type !== current)
                chosen(type);
        }
    }

    Choice {
        type: 0
        current: dialog.value
        onChosen: choice => dialog.answer(choice)
    }
    Choice {
        type: 1
        current: dialog.value
        onChosen: choice => dialog.answer(choice)
    }
    Choice {
        type: 2
        current: dialog.value
        onChosen: choice => dialog.answer(choice)
    }
    Choice {
        type: 3
        current: dialog.value
        onChosen: choice => dialog.answer(choice)
    }
    Choice {
        type: 4
        current: dialog.value
        onChosen: choice => dialog.answer(choice)
    }

    actions: [
        Button {
            objectName: "transitionCancel"
            font.capitalization: Font.MixedCase
            text: CommonTexts.cancel
            flat: true
            onClicked: dialog.close()
        }
    ]
}
