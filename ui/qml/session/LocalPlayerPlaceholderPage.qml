import QtQuick
import Vistrela

// Stands in for the slideshow player while this computer shows a show on its own screen: on the player's
// dark backdrop, how the check of the photos goes, why the show cannot play, or which photo it is at.
// Closing it ends the show.
PlayerPlaceholderPage {
    id: page

    // Given by the navigator.
    property int pageId: 0
    required property LocalPlayerPlaceholderController controller

    objectName: "localPlayerPlaceholderPage"
    partsName: "localPlayerPlaceholder"
    titleText: controller.deviceName
    ending: controller.ending
    failed: controller.errorText !== ""
    progressShown: controller.preparing
    progress: controller.progress
    statusText: controller.statusText
    onEndRequested: controller.end()
}
