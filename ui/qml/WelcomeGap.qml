import QtQuick
import QtQuick.Layouts

// One of the even gaps between the welcome page's parts.
Item {
    Layout.fillHeight: true
    Layout.minimumHeight: 8
    implicitHeight: 8
}
