import QtQuick
import QtQuick.Layouts
import Vistrela

// A notice as a bottom sheet: the title, the message and one full-width button that answers true; any
// other way out answers nothing. Emphasised, the sheet and its button take the error colours.
TitledSheet {
    id: notice

    objectName: "noticeDialog"

    property string message
    property string buttonLabel

    subtitle: message
    maxWidth: 440
    sheetBottomPadding: 26

    FilledButton {
        id: button

        objectName: "noticeButton"
        Layout.fillWidth: true
        text: notice.buttonLabel
        padding: AppTheme.spacing.large
        font.pixelSize: AppTheme.typeScale.bodyLarge
        fillColor: notice.emphasised ? AppTheme.scheme.error : AppTheme.scheme.primary
        labelColor: notice.emphasised ? AppTheme.scheme.onError : AppTheme.scheme.onPrimary
        onClicked: notice.answer(true)
    }
}
