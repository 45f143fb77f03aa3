import QtQuick
import QtQuick.Layouts
import Vistrela

// One of the even gaps between the welcome page's parts.
Item {
    Layout.fillHeight: true
    Layout.minimumHeight: AppTheme.spacing.small
    implicitHeight: AppTheme.spacing.small
}
