import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The port and the three ways of finding devices. Nothing is stored before "OK" (or Enter in a field),
// which stores the seven settings together and closes with the port; a refused IP range keeps the
// dialog open with what was typed.
DialogFrame {
    id: dialog

    required property NetworkSettingsDialogController controller

    function save() {
        if (!controller.saving)
            controller.submit(portField.text, multicastField.text, rangeField.text, multicastSwitch.checked,
                              mdnsSwitch.checked, scanSwitch.checked);
    }

    objectName: "networkSettingsDialog"
    title: NetworkTexts.title
    contentInset: AppTheme.spacing.large
    // Each field right below its switch, 16 px before each discovery group and 4 px around the scan's.
    contentSpacing: 0
    closePolicy: controller.saving ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: portField.forceActiveFocus()

    RowLayout {
        Layout.fillWidth: true
        spacing: 0

        TextField {
            id: portField

            objectName: "portField"
            Layout.fillWidth: true
            text: dialog.controller.portText
            placeholderText: NetworkTexts.portPlaceholder
            inputMethodHints: Qt.ImhDigitsOnly
            enabled: !dialog.controller.saving
            onTextEdited: {
                const filtered = Kit.digitsOnly(text, cursorPosition);
                if (filtered.text !== text) {
                    text = filtered.text;
                    cursorPosition = filtered.cursor;
                }
            }
            onAccepted: dialog.save()
        }
        InfoHint {
            text: NetworkTexts.portHint
        }
    }

    DialogSwitchRow {
        id: multicastSwitch

        objectName: "multicastSwitch"
        Layout.topMargin: AppTheme.spacing.large
        label: NetworkTexts.multicast
        checked: dialog.controller.multicastScan
        enabled: !dialog.controller.saving
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 0

        TextField {
            id: multicastField

            objectName: "multicastField"
            Layout.fillWidth: true
            text: dialog.controller.multicastText
            placeholderText: NetworkTexts.multicastGroup
            enabled: multicastSwitch.checked && !dialog.controller.saving
            onAccepted: dialog.save()
        }
        InfoHint {
            text: NetworkTexts.multicastGroupHint
        }
    }

    DialogSwitchRow {
        id: mdnsSwitch

        objectName: "mdnsSwitch"
        Layout.topMargin: AppTheme.spacing.large
        label: NetworkTexts.mdns
        detail: NetworkTexts.fullScanHint
        checked: dialog.controller.mdnsScan
        enabled: !dialog.controller.saving
    }

    DialogSwitchRow {
        id: scanSwitch

        objectName: "scanSwitch"
        Layout.topMargin: AppTheme.spacing.extraSmall
        label: NetworkTexts.fullScan
        checked: dialog.controller.fullNetScan
        enabled: !dialog.controller.saving
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.bottomMargin: AppTheme.spacing.extraSmall
        spacing: 0

        TextField {
            id: rangeField

            objectName: "ipRangeField"
            Layout.fillWidth: true
            text: dialog.controller.ipRangeText
            placeholderText: NetworkTexts.ipRange
            enabled: scanSwitch.checked && !dialog.controller.saving
            onAccepted: dialog.save()
        }
        InfoHint {
            text: NetworkTexts.ipRangeHint
        }
    }

    actions: [
        Button {
            objectName: "networkCancel"
            font.capitalization: Font.MixedCase
            text: CommonTexts.cancel
            flat: true
            enabled: !dialog.controller.saving
            onClicked: dialog.close()
        },
        FilledButton {
            objectName: "networkOk"
            text: dialog.controller.saving ? "" : CommonTexts.ok
            enabled: !dialog.controller.saving
            onClicked: dialog.save()

            BusyIndicator {
                anchors.centerIn: parent
                width: 18
                height: 18
                padding: 0
                visible: dialog.controller.saving
                running: visible
            }
        }
    ]
}
