import QtQuick
import Vistrela

// The first layer of a main page (home, welcome, the standalone settings and about pages, the remote
// control): the theme's surface with the page gradient over the whole space offered.
Rectangle {
    id: background

    color: AppTheme.scheme.surface

    PageGradient {
        anchors.fill: parent
    }
}
