import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The language list: the system's language, then every language by its own name, the stored one
// marked. Choosing one switches every text at once and closes the dialog; on desktops the title row
// saves the chosen language's translation file.
DialogFrame {
    id: dialog

    required property LanguagePickerController controller

    objectName: "languagePickerPage"
    title: SettingsTexts.language
    Component.onCompleted: controller.preload()

    header: RowLayout {
        spacing: AppTheme.spacing.extraSmall
        LayoutMirroring.enabled: dialog.rightToLeft
        LayoutMirroring.childrenInherit: true

        Label {
            Layout.fillWidth: true
            Layout.topMargin: AppTheme.spacing.extraLarge
            Layout.leftMargin: AppTheme.spacing.extraLarge
            Layout.rightMargin: dialog.controller.canSaveTranslation ? 0 : AppTheme.spacing.extraLarge
            text: dialog.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: AppTheme.typeScale.headlineSmall
            color: AppTheme.scheme.onSurface
        }
        ToolButton {
            objectName: "saveTranslationButton"
            visible: dialog.controller.canSaveTranslation
            Layout.topMargin: AppTheme.spacing.large
            Layout.rightMargin: AppTheme.spacing.large
            implicitWidth: AppTheme.sizes.touchTarget
            implicitHeight: AppTheme.sizes.touchTarget
            contentItem: AppIcon {
                name: "file_download"
                color: AppTheme.scheme.onSurface
            }
            Accessible.name: SettingsTexts.editTranslation
            ToolTip.text: SettingsTexts.editTranslation
            ToolTip.visible: hovered
            ToolTip.delay: 500
            onClicked: dialog.controller.saveTranslation()
        }
    }

    Repeater {
        model: dialog.controller.languages

        delegate: LanguageChoice {}
        // Wired here: qmllint 6.4 cannot follow the dialog's id into a delegate.
        onItemAdded: (index, item) => {
            const choice = item as LanguageChoice;
            choice.checked = Qt.binding(() => dialog.controller.selectedTag === choice.tag);
            choice.clicked.connect(() => dialog.controller.choose(choice.tag));
        }
    }

    actions: [
        Button {
            objectName: "languageCancel"
            font.capitalization: Font.MixedCase
            text: CommonTexts.cancel
            flat: true
            onClicked: dialog.close()
        }
    ]
}
