import QtQuick
import Vistrela

// Stands in for the slideshow player while this computer displays a show: on the player's dark
// backdrop, who sends the show and how much of its photo list has arrived. Closing it ends the show.
PlayerPlaceholderPage {
    id: page

    // Given by the navigator.
    property int pageId: 0
    required property RemotePlayerPlaceholderController controller

    objectName: "remotePlayerPlaceholderPage"
    partsName: "remotePlayerPlaceholder"
    titleText: controller.sourceName
    ending: controller.ending
    failed: controller.errorText !== ""
    progressShown: controller.errorText === ""
    progressIndeterminate: controller.loadedCount === 0
    progress: controller.progress
    statusText: controller.errorText !== "" ? controller.errorText : controller.progressText
    onEndRequested: controller.end()
}
