import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// A device that discovery has not found, by its address: the device is asked who it is and, once the
// user confirms, paired. "Failed to connect" when nobody answered; the address can be changed and sent
// again.
DialogFrame {
    id: dialog

    required property ManualAddressDialogController controller

    function submit() {
        dialog.controller.submit(field.text);
    }

    objectName: "manualAddressDialog"
    title: DevicesTexts.lookUp
    onOpened: field.forceActiveFocus()

    Label {
        Layout.fillWidth: true
        text: dialog.controller.portHint
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: AppTheme.onSurfaceVariantColor
    }

    TextField {
        id: field

        objectName: "addressField"
        Layout.fillWidth: true
        Layout.topMargin: 10 - AppTheme.spacing.medium
        placeholderText: DevicesTexts.addressHint
        enabled: !dialog.controller.busy
        focus: true
        inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
        onAccepted: dialog.submit()
        // Back after a failed look-up: the address can be corrected at once.
        onEnabledChanged: {
            if (enabled && dialog.visible)
                forceActiveFocus();
        }
    }

    RowLayout {
        objectName: "lookUpFailed"
        visible: dialog.controller.failed
        Layout.fillWidth: true
        Layout.topMargin: 10 - AppTheme.spacing.medium
        spacing: 5

        AppIcon {
            name: "error"
            size: 24
            color: AppTheme.scheme.error
        }

        Label {
            Layout.fillWidth: true
            text: RemoteTexts.failedToConnect
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.scheme.error
        }
    }

    actions: [
        Button {
            font.capitalization: Font.MixedCase
            text: CommonTexts.cancel
            flat: true
            onClicked: dialog.close()
        },
        FilledButton {
            objectName: "submitAddress"
            text: CommonTexts.submit
            enabled: !dialog.controller.busy
            onClicked: dialog.submit()
        }
    ]
}
