import QtQuick
import Vistrela

// The window's first screen: the home page, with the welcome pages over it until they have been
// completed once. They fade out over 500 ms when done.
Item {
    id: start

    clip: true

    HomePage {
        anchors.fill: parent
    }

    Loader {
        id: welcome

        anchors.fill: parent
        active: StartScreenState.showWelcome || opacity > 0
        opacity: StartScreenState.showWelcome ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: 500
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
            }
        }

        sourceComponent: WelcomePage {}
    }
}
