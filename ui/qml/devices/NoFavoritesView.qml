import QtQuick
import QtQuick.Controls
import Vistrela

// The devices tab without favourites: this computer's card, then "No paired devices" in the height that is
// left.
Item {
    id: view

    property real leftPadding: 0
    property real rightPadding: 0
    property real topPadding: 0
    property string thisDeviceName
    property bool roomy: false

    signal renameRequested

    ThisDeviceCard {
        id: headerItem

        x: view.leftPadding
        y: view.topPadding
        width: view.width - view.leftPadding - view.rightPadding
        name: view.thisDeviceName
        roomy: view.roomy
        onRenameRequested: view.renameRequested()
    }

    Label {
        objectName: "noFavorites"
        x: view.leftPadding
        y: headerItem.y + headerItem.height + AppTheme.spacing.small
        width: headerItem.width
        height: Math.max(implicitHeight, view.height - y)
        text: DevicesTexts.noPaired
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: AppTheme.typeScale.bodyLarge
        color: AppTheme.translucentSurfaceColor
    }
}
