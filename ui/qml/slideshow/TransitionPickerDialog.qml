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
    title: SlideshowViewTexts.transition

    Repeater {
        model: 5

        RadioButton {
            required property int index

            objectName: "transitionChoice" + index
            Layout.fillWidth: true
            text: Kit.transitionTypeLabel(index)
            checked: index === dialog.value
            onClicked: {
                if (index !== dialog.value)
                    dialog.answer(index);
            }
        }
    }

    actions: [
        Button {
            objectName: "transitionCancel"
            font.capitalization: Font.MixedCase
            text: KitTexts.cancel
            flat: true
            onClicked: dialog.close()
        }
    ]
}
