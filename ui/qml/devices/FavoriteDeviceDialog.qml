import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// One favourite: the user's own name for it, what it may do on this computer and whether the show tab
// hides it. "OK" answers the edited copy (the controller keeps it); any other way out answers nothing.
DialogFrame {
    id: dialog

    required property FavoriteDeviceDialogController controller

    function finishEditing() {
        dialog.controller.finishEditingName(nameField.text);
    }

    objectName: "favoriteDeviceDialog"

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
                objectName: "favoriteDialogName"
                visible: !dialog.controller.editingName
                Layout.fillWidth: true
                text: dialog.controller.name
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: AppTheme.typeScale.headlineSmall
                color: AppTheme.scheme.onSurface
            }

            IconToolButton {
                objectName: "editFavoriteName"
                visible: !dialog.controller.editingName
                iconName: "edit"
                iconSize: 18
                tip: DevicesTexts.editName
                onClicked: {
                    dialog.controller.startEditingName();
                    nameField.text = dialog.controller.fieldText;
                    nameField.forceActiveFocus();
                }
            }

            TextField {
                id: nameField

                objectName: "favoriteNameField"
                visible: dialog.controller.editingName
                Layout.fillWidth: true
                font.pixelSize: AppTheme.typeScale.bodyExtraLarge
                onAccepted: dialog.finishEditing()
            }

            IconToolButton {
                objectName: "finishFavoriteName"
                visible: dialog.controller.editingName
                iconName: "check"
                tip: CommonTexts.done
                onClicked: dialog.finishEditing()
            }
        }
    }

    Label {
        Layout.fillWidth: true
        text: DevicesTexts.permissions
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.weight: Font.Medium
        color: AppTheme.onSurfaceVariantColor
    }

    PermissionSwitch {
        objectName: "allowStartSwitch"
        Layout.fillWidth: true
        label: DevicesTexts.allowStart
        hint: DevicesTexts.allowStartHint
        checked: dialog.controller.startShows
        onToggled: dialog.controller.startShows = checked
    }

    PermissionSwitch {
        objectName: "allowControlSwitch"
        Layout.fillWidth: true
        label: DevicesTexts.allowControl
        hint: DevicesTexts.allowControlHint
        checked: dialog.controller.controlShows
        onToggled: dialog.controller.controlShows = checked
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: AppTheme.outlineVariantColor
    }

    CheckDelegate {
        id: hideBox

        objectName: "hideFavorite"
        Layout.fillWidth: true
        text: DevicesTexts.hide
        checked: dialog.controller.hideFromList
        onToggled: dialog.controller.hideFromList = checked
        contentItem: Label {
            text: hideBox.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: AppTheme.typeScale.bodyLarge
            color: AppTheme.scheme.onSurface
            leftPadding: hideBox.mirrored ? hideBox.indicator.width + hideBox.spacing : 0
            rightPadding: hideBox.mirrored ? 0 : hideBox.indicator.width + hideBox.spacing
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
            objectName: "favoriteDialogOk"
            text: CommonTexts.ok
            onClicked: {
                dialog.controller.confirm(nameField.text);
                dialog.answer(true);
            }
        }
    ]
}
