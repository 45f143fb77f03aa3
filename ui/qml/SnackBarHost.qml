import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// One message at a time at the bottom of the window; a new message replaces the one showing. Errors
// use the scheme's error colours.
Rectangle {
    id: host

    objectName: "snackBar"

    property var scheme
    property bool error: false
    readonly property string message: text.text

    function show(message, isError) {
        text.text = message;
        error = isError;
        visible = true;
        hideTimer.restart();
    }

    visible: false
    height: text.implicitHeight + 28
    radius: 4
    color: error ? scheme.error : scheme.inverseSurface

    Label {
        id: text

        anchors.fill: parent
        anchors.margins: 14
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        color: host.error ? host.scheme.onError : host.scheme.inverseOnSurface
    }

    Timer {
        id: hideTimer

        interval: 4000
        onTriggered: host.visible = false
    }

    MouseArea {
        anchors.fill: parent
        onClicked: host.visible = false
    }
}
