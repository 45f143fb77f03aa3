import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// One welcome page: its icon on a tile, its title and its text, on a card.
Item {
    id: card

    property string icon
    property string title
    property string text

    // The card's outer margins (left, top, right, bottom) are 6 / 12 / 6 / 36.
    // Measured apart from the laid-out labels, whose size follows the card's: the pager's height comes
    // from the tallest card at the card width.
    implicitHeight: Math.ceil(12 + 36 + 24 + 20 + 56 + 16 + titleMeasure.height + 12 + textMeasure.height)

    Text {
        id: titleMeasure

        visible: false
        width: Math.max(0, card.width - 12 - 48)
        text: card.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: titleLabel.font
    }

    Text {
        id: textMeasure

        visible: false
        width: titleMeasure.width
        text: card.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: textLabel.font
        lineHeight: textLabel.lineHeight
    }

    Rectangle {
        id: face

        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.topMargin: 12
        anchors.rightMargin: 6
        anchors.bottomMargin: 36
        radius: 28
        color: AppTheme.cardSurfaceColor
        border.width: 1
        border.color: Qt.alpha(AppTheme.scheme.primary, 0.25)

        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.topMargin: 24
            anchors.rightMargin: 24
            anchors.bottomMargin: 20
            spacing: 0

            Rectangle {
                implicitWidth: 56
                implicitHeight: 56
                radius: 20
                color: AppTheme.primaryContainerColor

                AppIcon {
                    anchors.centerIn: parent
                    name: card.icon
                    size: 28
                    color: AppTheme.onPrimaryContainerColor
                }
            }

            Item {
                implicitHeight: 16
            }

            Label {
                id: titleLabel

                objectName: "welcomeCardTitle"
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: AppTheme.typeScale.headlineSmall
                font.weight: Font.Bold
                color: AppTheme.scheme.onSurface
            }

            Label {
                id: textLabel

                Layout.fillWidth: true
                Layout.topMargin: 12
                text: card.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: AppTheme.typeScale.bodyLarge
                lineHeight: 1.45
                color: AppTheme.onSurfaceVariantColor
            }

            // The room a shorter card has to spare stays below its text, so the titles of the cards stand
            // at one height whether they take one line or two.
            Item {
                Layout.fillHeight: true
            }
        }
    }

    // A soft shadow 12 px below the card: rings of fading alpha stand in for a 24 px blur.
    // A delegate reaches the view by its id, which qmllint 6.4 cannot follow into the delegate.
    // qmllint disable unqualified
    Repeater {
        model: 6

        delegate: Rectangle {
            required property int index
            readonly property real spread: (index + 1) * 2

            x: face.x - spread
            y: face.y + 12 - spread
            z: -1
            width: face.width + 2 * spread
            height: face.height + 2 * spread
            radius: face.radius + spread
            color: Qt.alpha("black", (AppTheme.dark ? 0.2 : 0.1) / 6)
        }
    }
    // qmllint enable unqualified
}
