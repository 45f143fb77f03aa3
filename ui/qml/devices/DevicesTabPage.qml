import QtQuick
import Vistrela

// The devices tab: how this computer appears to other devices, with its rename, over the favourites in
// their stored order, which the user drags into another order, edits (a tap) and deletes.
Item {
    id: page

    required property DevicesTabController controller
    // The home page's wide layout: the window is at least 700 wide.
    property bool wide: false

    readonly property var column: Kit.contentInsets(width)
    readonly property var columnPadding: Kit.padding(column, 0, AppTheme.spacing.large)
    // Rounded rows on a padded list once the column has its full width.
    readonly property bool roomy: wide || column.width >= 500
    readonly property real listLeftPadding: roomy ? columnPadding.left : 0
    readonly property real listRightPadding: roomy ? columnPadding.right : 0
    readonly property real listVerticalPadding: roomy ? (wide ? AppTheme.spacing.large : AppTheme.spacing.small) : 0

    objectName: "devicesTabPage"

    NoFavoritesView {
        anchors.fill: parent
        visible: page.controller.empty
        leftPadding: page.listLeftPadding
        rightPadding: page.listRightPadding
        topPadding: page.listVerticalPadding
        thisDeviceName: page.controller.thisDeviceName
        roomy: page.roomy
        onRenameRequested: page.controller.renameThisDevice()
    }

    FavoritesList {
        anchors.fill: parent
        visible: !page.controller.empty
        model: page.controller.favorites
        roundedRows: page.roomy
        leftPadding: page.listLeftPadding
        rightPadding: page.listRightPadding
        topMargin: page.listVerticalPadding
        // The last row stays clear of the floating Add button.
        bottomMargin: page.listVerticalPadding + 88
        thisDeviceName: page.controller.thisDeviceName
        onRenameRequested: page.controller.renameThisDevice()
        onEditRequested: key => page.controller.editFavorite(key)
        onDeleteRequested: key => page.controller.deleteFavorite(key)
        onReorderRequested: (oldIndex, newIndex) => page.controller.moveFavorite(oldIndex, newIndex)
    }
}
