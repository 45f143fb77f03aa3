import QtQuick
import Vistrela

// Behind a transparent app bar or side panel: the page gradient as it lies behind the band, so that the
// band continues the page, slightly veiled by its colour. The band sits at (offsetX, offsetY) of a page
// of pageWidth × pageHeight.
Item {
    id: band

    property real pageWidth: width
    property real pageHeight: height
    property real offsetX: 0
    property real offsetY: 0
    property color color: AppTheme.scheme.surface

    clip: true
    opacity: AppTheme.dark ? 0.93 : 0.95

    Rectangle {
        anchors.fill: parent
        color: band.color
    }

    PageGradient {
        x: -band.offsetX
        y: -band.offsetY
        width: band.pageWidth
        height: band.pageHeight
    }
}
