import QtQuick
import QtQuick.Controls
import Vistrela

// A stand-in for a text that is not there yet: the sample text's box, faintly filled with rounded
// corners, and the text itself drawn fully transparent so that only the box shows.
Label {
    id: skeleton

    textFormat: Text.PlainText
    color: "transparent"
    Accessible.ignored: true

    background: Rectangle {
        radius: 5
        color: Qt.alpha(AppTheme.outlineVariantColor, 0.45)
    }
}
