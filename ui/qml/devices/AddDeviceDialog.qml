import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The nearby devices that are no favourite yet, live as discovery finds and loses them; a tap pairs with
// one. "Look up IP address" leads to a device that discovery has not found.
DialogFrame {
    id: dialog

    required property AddDeviceDialogController controller
    readonly property bool tall: parent ? parent.height > 500 : true

    objectName: "addDeviceDialog"
    // The entries follow one another; only "No unpaired devices" keeps 14 px above and below.
    contentSpacing: 0
    width: Math.min(372 + leftPadding + rightPadding, parent ? parent.width - 80 : 420)
    height: Math.min(implicitHeight, parent ? parent.height - 2 * (tall ? 80 : 24) : implicitHeight)
    onOpened: controller.opened()

    header: Item {
        // The popup lies outside the root view's mirroring.
        LayoutMirroring.enabled: dialog.rightToLeft
        LayoutMirroring.childrenInherit: true
        implicitHeight: titleRow.implicitHeight + AppTheme.spacing.large

        RowLayout {
            id: titleRow

            anchors.fill: parent
            anchors.topMargin: AppTheme.spacing.large
            anchors.leftMargin: AppTheme.spacing.extraLarge
            anchors.rightMargin: AppTheme.spacing.large
            spacing: AppTheme.spacing.extraSmall

            Label {
                Layout.fillWidth: true
                text: DevicesTexts.add
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: AppTheme.typeScale.headlineSmall
                color: AppTheme.scheme.onSurface
            }

            ScanRefreshButton {
                scanning: dialog.controller.scanning
                onClicked: dialog.controller.refresh()
            }
        }
    }

    Label {
        objectName: "noUnpaired"
        visible: dialog.controller.empty
        Layout.fillWidth: true
        Layout.topMargin: 14
        Layout.bottomMargin: 14
        text: DevicesTexts.noUnpaired
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: AppTheme.onSurfaceVariantColor
    }

    Repeater {
        model: dialog.controller.candidates

        delegate: DeviceListEntry {
            required key
            required property string name
            required iconName

            objectName: "addDeviceCandidate"
            Layout.fillWidth: true
            label: name
        }

        // A tap chooses the candidate: connected here, as the linter of Qt 6.4 cannot follow the dialog's id
        // into the delegate.
        onItemAdded: (index, item) => {
            const entry = item as DeviceListEntry;
            entry.clicked.connect(() => dialog.controller.choose(entry.key));
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: AppTheme.outlineVariantColor
    }

    DeviceListEntry {
        objectName: "lookUpAddress"
        Layout.fillWidth: true
        label: DevicesTexts.lookUp
        iconName: "search"
        onClicked: dialog.controller.lookUpAddress()
    }

    actions: [
        Button {
            font.capitalization: Font.MixedCase
            text: CommonTexts.cancel
            flat: true
            onClicked: dialog.close()
        }
    ]
}
