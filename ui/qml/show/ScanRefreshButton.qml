import QtQuick
import QtQuick.Controls
import Vistrela

// Looks for devices again: the refresh icon, or a small spinner while a scan runs. A press always asks
// for a new scan, also while one runs.
ToolButton {
    id: button

    property bool scanning: false

    objectName: "scanRefreshButton"
    implicitWidth: AppTheme.sizes.touchTarget
    implicitHeight: AppTheme.sizes.touchTarget
    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            visible: !button.scanning
            name: "refresh"
            color: AppTheme.scheme.onSurface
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
    Accessible.name: ShowViewTexts.refresh
    ToolTip.text: ShowViewTexts.refresh
    ToolTip.visible: hovered
    ToolTip.delay: 500
}
