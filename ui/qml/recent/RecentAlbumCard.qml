import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// One album of the recent tab: its collage with the menu (or the selection mark), the unpin button, the
// stats and the unavailable badge, then its title and where and when it was last shown. It decides
// nothing: every tap goes to the page's controller. While the album is being opened it is dimmed, spins
// and ignores taps.
Item {
    id: card

    // The recent tab's page, which the card tells of every tap.
    property RecentTabPageController controller: StartScreenState.home.recentTab
    readonly property bool selectionMode: controller.selectionMode
    required property string albumId
    required property string title
    required property string detail
    required property int photoCount
    required property string useCount
    required property string photoCountTip
    required property string useCountTip
    required property bool pinned
    required property bool selected
    required property bool busy
    required property int unavailableCount
    required property bool previewReady
    required property var previewKeys

    objectName: "recentAlbumCard"
    width: GridView.view ? (GridView.view as GridView).cellWidth : implicitWidth
    height: GridView.view ? (GridView.view as GridView).cellHeight : implicitHeight
    implicitWidth: 280
    implicitHeight: 337

    // Only the cards in view look at their photos.
    Component.onCompleted: controller.cardShown(albumId)
    Component.onDestruction: controller.cardHidden(albumId)

    // Elevation 6: the style's shadow of that elevation around a card of radius 16, drawn once into an
    // image and stretched along the card's straight edges. The style's own layer effect costs two
    // offscreen layers a card, drawn anew at every change inside, which a grid of cards cannot afford on
    // a software renderer; the image is one texture, shared by every card. The card is opaque, so no
    // shadow shows through it either way.
    BorderImage {
        anchors.fill: surface
        anchors.leftMargin: -25
        anchors.rightMargin: -25
        anchors.topMargin: -24
        anchors.bottomMargin: -26
        border.left: 65
        border.right: 65
        border.top: 65
        border.bottom: 65
        source: "qrc:/vistrela/assets/img/recent-card-shadow.png"
    }

    Rectangle {
        id: surface

        anchors.fill: parent
        anchors.margins: 6
        radius: 16
        color: card.selected ? Qt.tint(AppTheme.scheme.surface, Qt.alpha(AppTheme.scheme.primary, AppTheme.dark ? 0.24 : 0.16))
                             : card.pinned ? AppTheme.scheme.primaryContainer : AppTheme.cardSurfaceColor
    }

    Item {
        id: content

        anchors.fill: surface

        TapHandler {
            enabled: !card.busy
            onTapped: card.controller.tapAlbum(card.albumId)
            onLongPressed: card.controller.longPressAlbum(card.albumId)
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Item {
                id: pictures

                Layout.fillWidth: true
                Layout.fillHeight: true

                // The collage rounds its photos at the card's top corners itself.
                AlbumCollage {
                    anchors.fill: parent
                    ready: card.previewReady
                    keys: card.previewKeys
                    topRadius: surface.radius
                }
                // The dimming while busy, its top corners round as the card's; its lower corners fall
                // below the collage.
                Item {
                    anchors.fill: parent
                    visible: card.busy
                    clip: true

                    Rectangle {
                        width: parent.width
                        height: parent.height + surface.radius
                        radius: surface.radius
                        color: Qt.alpha("black", 0.38)
                    }
                }
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 32
                    height: 32
                    visible: !card.previewReady && !card.busy
                    running: visible
                }
                BusyIndicator {
                    anchors.centerIn: parent
                    visible: card.busy
                    running: visible
                }

                RecentTonalButton {
                    id: menuButton

                    objectName: "recentCardMenu"
                    visible: !card.selectionMode
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 2
                    inner: 8
                    iconName: "more_vert"
                    tip: HomeTexts.menu
                    tipHidden: albumMenu.visible
                    onClicked: albumMenu.open()

                    ThemedMenu {
                        id: albumMenu

                        objectName: "recentCardMenuPopup"
                        y: menuButton.height
                        x: card.LayoutMirroring.enabled ? 0 : menuButton.width - width

                        RecentMenuEntry {
                            objectName: "recentCardPin"
                            text: card.pinned ? RecentTexts.unpin : RecentTexts.pin
                            pinIcon: true
                            struck: card.pinned
                            onTriggered: card.controller.togglePin(card.albumId)
                        }
                        RecentMenuEntry {
                            objectName: "recentCardRename"
                            text: RecentTexts.rename
                            iconName: "edit"
                            onTriggered: card.controller.rename(card.albumId)
                        }
                        MenuSeparator {
                            contentItem: Rectangle {
                                implicitHeight: 1
                                color: AppTheme.outlineVariantColor
                            }
                            leftPadding: 12
                            rightPadding: 12
                        }
                        RecentMenuEntry {
                            objectName: "recentCardDelete"
                            text: CommonTexts.delete_
                            iconName: "delete"
                            entryColor: AppTheme.scheme.error
                            onTriggered: card.controller.deleteAlbum(card.albumId)
                        }
                    }
                }

                RecentTonalButton {
                    objectName: "recentCardMark"
                    visible: card.selectionMode
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 2
                    iconName: card.selected ? "check_circle" : "radio_button_unchecked"
                    iconColor: card.selected ? AppTheme.scheme.primary : AppTheme.onSurfaceVariantColor
                    enabled: !card.busy
                    onClicked: card.controller.tapAlbum(card.albumId)
                }

                RecentTonalButton {
                    objectName: "recentCardUnpin"
                    visible: card.pinned
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.margins: 2
                    tip: RecentTexts.unpin
                    contentItem: PinIcon {
                        size: 20
                        color: AppTheme.onSurfaceVariantColor
                    }
                    onClicked: card.controller.togglePin(card.albumId)
                }

                RecentAlbumStats {
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    anchors.margins: 6
                    photoCount: card.photoCount
                    useCount: card.useCount
                    photoCountTip: card.photoCountTip
                    useCountTip: card.useCountTip
                }

                AbstractButton {
                    id: badge

                    objectName: "recentCardBadge"
                    visible: card.unavailableCount > 0
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 6
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 4
                    bottomPadding: 4
                    implicitWidth: implicitContentWidth + leftPadding + rightPadding
                    implicitHeight: implicitContentHeight + topPadding + bottomPadding
                    hoverEnabled: true
                    Accessible.name: GalleryTexts.removeUnavailable
                    ToolTip.text: GalleryTexts.removeUnavailable
                    ToolTip.visible: hovered
                    ToolTip.delay: 500
                    onClicked: card.controller.removeUnavailable(card.albumId)

                    background: Rectangle {
                        radius: 8
                        color: AppTheme.scheme.errorContainer

                        Rectangle {
                            anchors.fill: parent
                            radius: parent.radius
                            color: AppTheme.scheme.onErrorContainer
                            opacity: badge.pressed ? 0.12 : badge.hovered ? 0.08 : 0
                        }
                    }
                    contentItem: Row {
                        spacing: 4

                        AppIcon {
                            name: "error"
                            size: 18
                            color: AppTheme.scheme.onErrorContainer
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: String(card.unavailableCount)
                            textFormat: Text.PlainText
                            font.pixelSize: AppTheme.typeScale.labelMedium
                            font.weight: Font.Medium
                            color: AppTheme.scheme.onErrorContainer
                        }
                    }
                }

            }

            Label {
                id: titleLine

                objectName: "recentCardTitle"
                Layout.fillWidth: true
                // The lines keep their font's height whatever script they show, so that the cards of a
                // row keep their collages alike: a line wholly in a fallback font is otherwise shorter or
                // taller.
                Layout.preferredHeight: titleMetrics.height
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                Layout.topMargin: 6
                text: card.title
                textFormat: Text.PlainText
                // At the card's start in either reading direction, also for a title in Latin letters in a
                // right-to-left language (the mirroring flips this alignment); the detail line below too.
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: AppTheme.typeScale.bodyLarge
                font.weight: Font.Medium
                color: card.pinned && !card.selected ? AppTheme.onPrimaryContainerColor : AppTheme.scheme.onSurface
            }
            Label {
                id: detailLine

                objectName: "recentCardDetail"
                Layout.fillWidth: true
                Layout.preferredHeight: detailMetrics.height
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                Layout.topMargin: 3
                Layout.bottomMargin: 10
                text: card.detail
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: AppTheme.typeScale.labelMedium
                color: AppTheme.onSurfaceVariantColor
            }
        }
    }

    FontMetrics {
        id: titleMetrics

        font: titleLine.font
    }
    FontMetrics {
        id: detailMetrics

        font: detailLine.font
    }

    // The outline over everything, so that the collage does not cover it.
    Rectangle {
        anchors.fill: surface
        radius: surface.radius
        color: "transparent"
        border.width: card.selected ? 2 : 1
        border.color: Qt.alpha(AppTheme.scheme.primary, card.selected ? (AppTheme.dark ? 0.82 : 0.68) : (AppTheme.dark ? 0.22 : 0.14))
    }
}
