import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The seconds a photo stays, 3 to 60: a number with a button each side and a slider below. "Set"
// answers the whole seconds, "Cancel" or any other way out nothing.
DialogFrame {
    id: dialog

    // The interval the dialog opens with.
    property int seconds: 5
    property real value: Math.max(SlideshowRules.minIntervalSeconds,
                                  Math.min(SlideshowRules.maxIntervalSeconds, seconds))
    readonly property int whole: Math.round(value)

    objectName: "intervalPickerDialog"
    title: SlideshowTexts.interval
    titleMaximumLines: 2
    contentInset: 16

    RowLayout {
        Layout.fillWidth: true

        RoundButton {
            objectName: "intervalDecrease"
            flat: true
            enabled: dialog.whole > SlideshowRules.minIntervalSeconds
            Accessible.name: CommonTexts.decrease
            ToolTip.text: CommonTexts.decrease
            ToolTip.visible: hovered
            ToolTip.delay: 500
            contentItem: AppIcon {
                name: "remove"
                color: parent.enabled ? AppTheme.scheme.onSurface : AppTheme.translucentSurfaceColor
            }
            onClicked: dialog.value = Math.max(SlideshowRules.minIntervalSeconds, dialog.whole - 1)
        }
        Label {
            objectName: "intervalValue"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: dialog.whole
            textFormat: Text.PlainText
            font.pixelSize: AppTheme.typeScale.displaySmall
            font.weight: Font.DemiBold
            color: AppTheme.scheme.onSurface
        }
        RoundButton {
            objectName: "intervalIncrease"
            flat: true
            enabled: dialog.whole < SlideshowRules.maxIntervalSeconds
            Accessible.name: CommonTexts.increase
            ToolTip.text: CommonTexts.increase
            ToolTip.visible: hovered
            ToolTip.delay: 500
            contentItem: AppIcon {
                name: "add"
                color: parent.enabled ? AppTheme.scheme.onSurface : AppTheme.translucentSurfaceColor
            }
            onClicked: dialog.value = Math.min(SlideshowRules.maxIntervalSeconds, dialog.whole + 1)
        }
    }
    Slider {
        id: slider

        objectName: "intervalSlider"
        Layout.fillWidth: true
        from: SlideshowRules.minIntervalSeconds
        to: SlideshowRules.maxIntervalSeconds
        stepSize: 1
        snapMode: Slider.SnapAlways
        value: dialog.whole
        onMoved: dialog.value = Math.round(value)

        ToolTip {
            parent: slider.handle
            visible: slider.pressed
            text: dialog.whole
        }
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: CommonTexts.secondsUnit(dialog.whole)
        textFormat: Text.PlainText
        font.pixelSize: AppTheme.typeScale.labelMedium
        color: AppTheme.onSurfaceVariantColor
    }

    actions: [
        Button {
            objectName: "intervalCancel"
            font.capitalization: Font.MixedCase
            text: CommonTexts.cancel
            flat: true
            onClicked: dialog.close()
        },
        FilledButton {
            objectName: "intervalSet"
            text: CommonTexts.set
            onClicked: dialog.answer(dialog.whole)
        }
    ]
}
