import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The accent colour: the palette's swatches and shades, or the wheel with its square, then the colour's
// code and "Dynamic color". Every choice is stored at once, so the whole program follows; "Cancel" puts
// back the colour the dialog opened with, "OK" keeps the choice.
DialogFrame {
    id: dialog

    required property AccentColorPageController controller
    // The swatch the current colour is a shade of, else -1.
    readonly property int swatchIndex: {
        const swatches = controller.swatches;
        for (let i = 0; i < swatches.length; ++i) {
            const shades = swatches[i].shades;
            for (let j = 0; j < shades.length; ++j) {
                if (Qt.colorEqual(shades[j], controller.color))
                    return i;
            }
        }
        return -1;
    }
    property int shownSwatch: swatchIndex
    readonly property list<color> swatchColors: {
        const colors = [];
        const swatches = controller.swatches;
        for (let i = 0; i < swatches.length; ++i)
            colors.push(swatches[i].main);
        return colors;
    }
    readonly property list<string> swatchLabels: {
        const labels = [];
        const swatches = controller.swatches;
        for (let i = 0; i < swatches.length; ++i)
            labels.push(swatches[i].label);
        return labels;
    }
    readonly property list<color> shownShades: shownSwatch >= 0 ? controller.swatches[shownSwatch].shades : []
    // The shown shade the current colour is, else -1.
    readonly property int shadeIndex: {
        for (let j = 0; j < shownShades.length; ++j) {
            if (Qt.colorEqual(shownShades[j], controller.color))
                return j;
        }
        return -1;
    }

    objectName: "accentColorPage"
    title: ""
    width: Math.min(258 + leftPadding + rightPadding, parent ? parent.width - 32 : 320)
    contentInset: 0
    leftPadding: 24
    rightPadding: 24
    topPadding: 24
    bottomPadding: 0
    onSwatchIndexChanged: {
        if (swatchIndex >= 0)
            shownSwatch = swatchIndex;
    }

    Shortcut {
        // The platform's copy keys; qmllint 6.4 does not know StandardKey.
        sequences: ["Ctrl+C", "Ctrl+Insert"]
        enabled: dialog.opened && !codeField.activeFocus
        onActivated: dialog.controller.copyHexCode()
    }
    Shortcut {
        sequences: ["Ctrl+V", "Shift+Insert"]
        enabled: dialog.opened && !codeField.activeFocus
        onActivated: dialog.controller.pasteHexCode()
    }

    TabBar {
        id: modes

        objectName: "accentModes"
        Layout.fillWidth: true
        Material.background: "transparent"

        TabButton {
            objectName: "paletteMode"
            font.capitalization: Font.MixedCase
            text: SettingsTexts.palette
        }
        TabButton {
            objectName: "customMode"
            font.capitalization: Font.MixedCase
            text: SettingsTexts.customColor
        }
    }

    StackLayout {
        Layout.fillWidth: true
        currentIndex: modes.currentIndex

        ColumnLayout {
            spacing: AppTheme.spacing.medium

            SwatchRow {
                objectName: "swatches"
                Layout.fillWidth: true
                colors: dialog.swatchColors
                labels: dialog.swatchLabels
                selectedIndex: dialog.swatchIndex
                namePrefix: "swatch"
                onPicked: (index, picked) => {
                    dialog.shownSwatch = index;
                    dialog.controller.choose(picked);
                }
            }
            Rectangle {
                Layout.fillWidth: true
                visible: dialog.shownSwatch >= 0
                implicitHeight: 1
                color: AppTheme.outlineVariantColor
            }
            SwatchRow {
                objectName: "shades"
                Layout.fillWidth: true
                visible: dialog.shownSwatch >= 0
                colors: dialog.shownShades
                selectedIndex: dialog.shadeIndex
                onPicked: (index, picked) => dialog.controller.choose(picked)
            }
        }

        // The stack fills its pages; the wheel keeps its own size in the middle of its page.
        Item {
            implicitWidth: wheel.implicitWidth
            implicitHeight: wheel.implicitHeight

            ColorWheel {
                id: wheel

                objectName: "colorWheel"
                anchors.centerIn: parent
                width: 216
                height: 216
                color: dialog.controller.color
                onMoved: color => dialog.controller.drag(color)
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: AppTheme.spacing.small
        // Codes read left to right in every language.
        LayoutMirroring.enabled: false

        Rectangle {
            implicitWidth: 32
            implicitHeight: 32
            radius: 16
            color: dialog.controller.color
            border.width: 1
            border.color: AppTheme.outlineVariantColor
        }
        Label {
            text: "#"
            textFormat: Text.PlainText
            color: AppTheme.onSurfaceVariantColor
        }
        TextField {
            id: codeField

            objectName: "hexCodeField"
            Layout.fillWidth: true
            text: dialog.controller.hexCode
            maximumLength: 7
            font.family: "monospace"
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhPreferUppercase
            validator: RegularExpressionValidator {
                regularExpression: /#?[0-9A-Fa-f]{0,6}/
            }
            onTextEdited: {
                if (dialog.controller.chooseHexCode(text))
                    text = Qt.binding(() => dialog.controller.hexCode);
            }
            onEditingFinished: text = Qt.binding(() => dialog.controller.hexCode)
        }
        ToolButton {
            objectName: "copyHexButton"
            implicitWidth: AppTheme.sizes.touchTarget
            implicitHeight: AppTheme.sizes.touchTarget
            contentItem: AppIcon {
                name: "content_copy"
                size: 20
                color: AppTheme.scheme.onSurface
            }
            Accessible.name: CommonTexts.copy
            ToolTip.text: CommonTexts.copy
            ToolTip.visible: hovered
            ToolTip.delay: 500
            onClicked: dialog.controller.copyHexCode()
        }
    }

    Button {
        id: dynamicButton

        objectName: "dynamicColorButton"
        Layout.alignment: Qt.AlignLeft
        font.capitalization: Font.MixedCase
        flat: true
        text: SettingsTexts.dynamicColor
        leftPadding: AppTheme.spacing.small
        contentItem: Row {
            spacing: AppTheme.spacing.small

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: dialog.controller.followsSystemColor ? "check_box" : "check_box_outline_blank"
                size: 20
                color: AppTheme.scheme.primary
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: dynamicButton.text
                textFormat: Text.PlainText
                font: dynamicButton.font
                color: AppTheme.scheme.primary
            }
        }
        onClicked: dialog.controller.toggleDynamicColor()
    }

    actions: [
        Button {
            objectName: "accentCancel"
            font.capitalization: Font.MixedCase
            text: CommonTexts.cancel
            flat: true
            onClicked: {
                // Closed first, then the colour it opened with comes back.
                dialog.close();
                dialog.controller.restore();
            }
        },
        FilledButton {
            objectName: "accentOk"
            text: CommonTexts.ok
            onClicked: dialog.answer(true)
        }
    ]
}
