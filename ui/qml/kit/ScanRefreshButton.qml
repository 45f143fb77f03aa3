import QtQuick
import QtQuick.Controls
import Vistrela

// Runs a forced scan of the device network, also while one runs; while a scan runs it shows a small
// spinning indicator in place of its icon.
IconToolButton {
    id: button

    property bool scanning: false

    objectName: "scanRefreshButton"
    iconName: "refresh"
    tip: CommonTexts.refresh
    contentItem: Item {
        implicitWidth: AppTheme.sizes.icon
        implicitHeight: AppTheme.sizes.icon

        AppIcon {
            anchors.centerIn: parent
            visible: !button.scanning
            name: button.iconName
            color: button.iconColor
        }

        BusyIndicator {
            anchors.centerIn: parent
            visible: button.scanning
            running: button.scanning
            width: 24
            height: 24
            padding: 0
        }
    }
}
