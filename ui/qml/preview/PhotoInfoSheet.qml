import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The file information of the shown photo as a sheet: its name, its size and dimensions (once the file
// has been read), when it was taken (else last changed), and "Close".
TitledSheet {
    id: sheet

    // Given by the preview.
    property PhotoInfo info: null

    objectName: "photoInfoSheet"
    title: PreviewTexts.fileInfo
    maxWidth: 460

    // With the column's spacing, 10 px above the entries.
    Item {
        implicitHeight: 2
    }

    // The entries, each an icon before its text.
    GridLayout {
        Layout.fillWidth: true
        columns: 2
        columnSpacing: AppTheme.spacing.large
        rowSpacing: 0

        AppIcon {
            name: "image"
            color: AppTheme.onSurfaceVariantColor
        }
        InfoText {
            text: sheet.info ? sheet.info.name : ""
        }
        AppIcon {
            name: "info"
            color: AppTheme.onSurfaceVariantColor
        }
        InfoText {
            objectName: "photoInfoDetails"
            text: sheet.info ? sheet.info.details : ""
        }
        AppIcon {
            visible: timeText.visible
            name: "schedule"
            color: AppTheme.onSurfaceVariantColor
        }
        InfoText {
            id: timeText

            visible: sheet.info !== null && sheet.info.time.length > 0
            text: sheet.info ? sheet.info.time : ""
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.topMargin: AppTheme.spacing.small
        implicitHeight: 1
        color: AppTheme.outlineVariantColor
    }

    FilledButton {
        objectName: "photoInfoClose"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 7
        text: CommonTexts.close
        Accessible.name: text
        onClicked: sheet.close()
    }

    component InfoText: Label {
        Layout.fillWidth: true
        Layout.minimumHeight: 40
        // At the reading direction's start, also for a name in another script.
        horizontalAlignment: Text.AlignLeft
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: AppTheme.typeScale.bodyLarge
        color: AppTheme.scheme.onSurface
    }
}
