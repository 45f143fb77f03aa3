import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vistrela

// The working selection's card on the show tab: the count, the collapsed strip or the expanded list or
// grid, and the buttons that add and clear. Empty, it is a flat card whose one target adds photos; it
// keeps the height of a collapsed card.
Item {
    id: panel

    required property SelectionPanelController controller
    readonly property bool empty: controller.count === 0
    readonly property real outlineAlpha: AppTheme.dark ? 0.45 : 0.55

    objectName: "selectionPanel"
    implicitHeight: card.height + 8 + 12

    CardSurface {
        id: card

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: AppTheme.spacing.large
        anchors.rightMargin: AppTheme.spacing.large
        y: 8
        height: column.implicitHeight
        color: panel.empty ? Qt.tint(AppTheme.scheme.surface, Qt.alpha(AppTheme.surfaceTintColor, 0.10))
                           : AppTheme.scheme.surface
        borderColor: Qt.alpha(AppTheme.outlineVariantColor, panel.outlineAlpha)
        borderWidth: 2
        elevation: panel.empty ? 0 : 4

        // The views inside span the card's whole width (the outline is drawn over their edges), so the
        // grid's columns are counted on it.
        onWidthChanged: panel.controller.cardWidth = width
        Component.onCompleted: panel.controller.cardWidth = width

        ColumnLayout {
            id: column

            width: card.width
            spacing: 0
            opacity: panel.empty ? 0 : 1
            enabled: !panel.empty

            SelectionPanelHeader {
                Layout.fillWidth: true
                controller: panel.controller
            }

            // The expanded view, opening and closing in 350 ms; it stays while it closes.
            Item {
                id: body

                readonly property bool shown: panel.controller.expanded && !panel.empty
                // Only the view shown makes its rows; the other stays empty.
                readonly property bool live: shown || bodyAnimation.running
                readonly property real viewHeight: panel.controller.gridView ? gridView.implicitHeight
                                                                             : listView.implicitHeight

                Layout.fillWidth: true
                Layout.preferredHeight: shown ? viewHeight : 0
                clip: true

                Behavior on Layout.preferredHeight {
                    NumberAnimation {
                        id: bodyAnimation

                        duration: 350
                        easing.type: Easing.Bezier
                        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
                    }
                }

                SelectionListView {
                    id: listView

                    width: body.width
                    visible: !panel.controller.gridView
                    active: body.live && !panel.controller.gridView
                    controller: panel.controller
                }
                SelectionGridView {
                    id: gridView

                    width: body.width
                    visible: panel.controller.gridView
                    active: body.live && panel.controller.gridView
                    controller: panel.controller
                }
            }

            SelectionToolbar {
                Layout.fillWidth: true
                controller: panel.controller
            }
        }

        // The empty card's one target.
        CardTapTarget {
            objectName: "selectionAddTarget"
            anchors.fill: parent
            visible: panel.empty
            Accessible.name: CommonTexts.add
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: AppTheme.spacing.extraSmall

                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "add"
                        size: 28
                        color: AppTheme.scheme.primary
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: CommonTexts.add
                        textFormat: Text.PlainText
                        font.pixelSize: AppTheme.typeScale.bodyLarge
                        font.weight: Font.Medium
                        color: AppTheme.scheme.primary
                    }
                }
            }
            onClicked: panel.controller.add()
        }
    }
}
