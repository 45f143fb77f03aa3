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
    title: ShowViewTexts.fileInfo
    maxWidth: 460

    // With the column's spacing, 10 px above the entries.
    Item {
        implicitHeight: 2
    }

    InfoEntry {
        iconName: "image"
        text: sheet.info ? sheet.info.name : ""
    }
    InfoEntry {
        objectName: "photoInfoDetails"
        iconName: "info"
        text: sheet.info ? sheet.info.details : ""
    }
    InfoEntry {
        visible: sheet.info !== null && sheet.info.time.length > 0
        iconName: "schedule"
        text: sheet.info ? sheet.info.time : ""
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
        text: ShowViewTexts.close
        Accessible.name: text
        onClicked: sheet.close()
    }

    component InfoEntry: RowLayout {
        id: entry

        property string iconName
        property string text

        Layout.fillWidth: true
        Layout.minimumHeight: 40
        spacing: AppTheme.spacing.large

        AppIcon {
            name: entry.iconName
            color: AppTheme.onSurfaceVariantColor
        }
        Label {
            Layout.fillWidth: true
            text: entry.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: AppTheme.typeScale.bodyLarge
            color: AppTheme.scheme.onSurface
        }
    }
}
