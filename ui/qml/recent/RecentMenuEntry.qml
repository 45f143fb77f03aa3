import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// One entry of the recent tab's menus: 48 px high, its icon in a 24 × 24 box, 12 px, the label.
MenuItem {
    id: entry

    property string iconName
    // The pin entries draw the pin, struck through when it unpins.
    property bool pinIcon: false
    property bool struck: false
    property color entryColor: AppTheme.scheme.onSurface

    implicitHeight: 48
    font.capitalization: Font.MixedCase

    contentItem: RowLayout {
        spacing: 12

        Item {
            visible: entry.iconName.length > 0 || entry.pinIcon
            implicitWidth: 24
            implicitHeight: 24

            AppIcon {
                anchors.centerIn: parent
                visible: !entry.pinIcon
                name: entry.iconName
                size: 24
                color: entry.entryColor
            }
            PinIcon {
                anchors.centerIn: parent
                visible: entry.pinIcon
                struck: entry.struck
                size: 24
                color: entry.entryColor
            }
        }
        Label {
            Layout.fillWidth: true
            text: entry.text
            textFormat: Text.PlainText
            font: entry.font
            color: entry.entryColor
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
    }
}
