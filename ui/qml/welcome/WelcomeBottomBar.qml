import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vistrela

// The welcome page's big button over a band that fades the page out beneath it.
Item {
    id: bar

    property WelcomePageController controller: StartScreenState.welcome
    property real columnLeft: 0
    property real columnRight: 0
    property real buttonHeight: 56
    property real bottomGap: AppTheme.spacing.large

    implicitHeight: AppTheme.spacing.small + buttonHeight + bottomGap

    // The surface in the lower half, fading to nothing at the top; it lets the pointer through.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Qt.alpha(AppTheme.scheme.surface, 0)
            }
            GradientStop {
                position: 0.5
                color: Qt.alpha(AppTheme.scheme.surface, (AppTheme.dark ? 234 : 243) / 255)
            }
            GradientStop {
                position: 1
                color: Qt.alpha(AppTheme.scheme.surface, (AppTheme.dark ? 234 : 243) / 255)
            }
        }
    }

    FilledButton {
        id: button

        objectName: "welcomeButton"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: bar.columnLeft + AppTheme.spacing.large
        anchors.rightMargin: bar.columnRight + AppTheme.spacing.large
        anchors.topMargin: AppTheme.spacing.small
        height: bar.buttonHeight
        topInset: 0
        bottomInset: 0
        enabled: !bar.controller.busy
        radius: height / 2
        fillColor: AppTheme.dark ? AppTheme.scheme.primaryContainer : AppTheme.scheme.primary
        labelColor: AppTheme.dark ? AppTheme.scheme.onPrimaryContainer : AppTheme.scheme.onPrimary
        disabledFillColor: Qt.tint(AppTheme.scheme.surface, Qt.alpha(AppTheme.scheme.onSurface, 0.12))
        Accessible.name: label.text
        onClicked: bar.controller.next()

        // Drawn over the button rather than as its content item, which cannot hold ids.
        contentItem: Item {}

        BusyIndicator {
            anchors.centerIn: parent
            visible: bar.controller.busy
            running: visible
            width: AppTheme.sizes.icon
            height: AppTheme.sizes.icon
            Material.accent: AppTheme.scheme.onSurface
        }

        Label {
            id: label

            anchors.fill: parent
            anchors.leftMargin: AppTheme.spacing.large
            anchors.rightMargin: AppTheme.spacing.large
            visible: !bar.controller.busy
            text: bar.controller.lastPage ? WelcomeTexts.getStarted : WelcomeTexts.next
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: AppTheme.typeScale.titleLarge
            color: button.labelColor

            onTextChanged: labelSwitch.restart()

            NumberAnimation {
                id: labelSwitch

                target: label
                property: "opacity"
                from: 0
                to: 1
                duration: 250
            }
        }
    }
}
