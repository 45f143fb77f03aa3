import QtQuick
import QtQuick.Controls
import Vistrela

// One icon of the program's table (Icons), drawn as its glyph in the icon font.
Label {
    id: icon

    // A name of the icon table, "close".
    property string name
    property real size: AppTheme.sizes.icon
    // Drawn flipped: arrows that point along the reading direction.
    property bool mirrored: false

    text: Icons.glyph(name)
    textFormat: Text.PlainText
    font.family: Icons.fontFamily
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
    transform: Scale {
        origin.x: icon.width / 2
        xScale: icon.mirrored ? -1 : 1
    }
}
