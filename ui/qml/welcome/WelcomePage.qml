import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vistrela

// The welcome pages: a headline, three cards whose neighbours peek in, dots, the language chooser, the
// close button and one big button that leads through the cards and finishes them.
Page {
    id: welcome

    property WelcomePageController controller: StartScreenState.welcome

    readonly property var insets: Kit.contentInsets(width)
    readonly property real columnWidth: insets.width
    readonly property real cardWidth: columnWidth * 0.88
    readonly property real buttonHeight: Math.max(AppTheme.sizes.touchTarget, Math.ceil(buttonMetrics.height) + 32)
    readonly property real bottomGap: AppTheme.spacing.large

    background: BackgroundGradient {}
    focus: true
    Component.onCompleted: controller.preload()

    FontMetrics {
        id: buttonMetrics

        font.pixelSize: AppTheme.typeScale.titleLarge
    }

    Connections {
        target: welcome.controller

        function onPageAnimationRequested(target, scrollToTop) {
            pager.animateTo(target);
            if (scrollToTop && scroller.contentY >= 1) {
                scrollBack.to = 0;
                scrollBack.restart();
            }
        }
    }

    NumberAnimation {
        id: scrollBack

        target: scroller
        property: "contentY"
        duration: 700
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1]
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, content.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        WheelHandler {
            target: null
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: event => {
                event.accepted = welcome.controller.handleWheel(pagerHover.hovered, scroller.contentY > 0,
                                                                event.angleDelta.x, event.angleDelta.y);
                if (!event.accepted) {
                    const step = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 120 * 48;
                    scroller.contentY = Math.max(0, Math.min(scroller.contentHeight - scroller.height,
                                                             scroller.contentY - step));
                }
            }
        }

        ColumnLayout {
            id: content

            width: scroller.width
            height: scroller.contentHeight
            spacing: 0

            // The app bar: the language chooser at the start, the close button at the end.
            Item {
                Layout.fillWidth: true
                implicitHeight: AppTheme.sizes.appBarHeight

                GradientBand {
                    anchors.fill: parent
                    pageWidth: welcome.width
                    pageHeight: welcome.height
                }

                WelcomeLanguageChooser {
                    anchors.left: parent.left
                    anchors.leftMargin: AppTheme.spacing.small
                    anchors.verticalCenter: parent.verticalCenter
                    available: welcome.width - 64
                }

                PageCloseButton {
                    anchors.right: parent.right
                    anchors.rightMargin: AppTheme.spacing.extraSmall
                    anchors.verticalCenter: parent.verticalCenter
                    closeAction: welcome.controller.busy ? null : () => welcome.controller.finish()
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.bottomMargin: welcome.buttonHeight + welcome.bottomGap + AppTheme.spacing.small
                // Spaced evenly: the gaps share what the window leaves.
                spacing: 0

                WelcomeGap {}

                Label {
                    objectName: "welcomeHeadline"
                    Layout.fillWidth: true
                    Layout.leftMargin: welcome.insets.left + AppTheme.spacing.extraLarge
                    Layout.rightMargin: welcome.insets.right + AppTheme.spacing.extraLarge
                    text: WelcomeTexts.presentTitle
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: AppTheme.typeScale.displaySmall
                    font.weight: Font.Bold
                    color: AppTheme.scheme.onSurface
                }

                WelcomeGap {}

                Label {
                    Layout.fillWidth: true
                    Layout.leftMargin: welcome.insets.left + AppTheme.spacing.extraLarge
                    Layout.rightMargin: welcome.insets.right + AppTheme.spacing.extraLarge
                    text: WelcomeTexts.presentText
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.pixelSize: AppTheme.typeScale.bodyLarge
                    lineHeight: 1.45
                    color: AppTheme.onSurfaceVariantColor
                }

                WelcomeGap {}

                WelcomePager {
                    id: pager

                    Layout.fillWidth: true
                    cardWidth: welcome.cardWidth

                    HoverHandler {
                        id: pagerHover
                    }
                }

                WelcomeGap {}

                Row {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 0

                    // A delegate reaches the view by its id, which qmllint 6.4 cannot follow into the delegate.
                    // qmllint disable unqualified
                    Repeater {
                        model: welcome.controller.pageCount

                        delegate: Item {
                            id: dotSlot

                            required property int index
                            readonly property bool current: welcome.controller.currentPage === index

                            width: dot.width + 8
                            height: 8

                            Rectangle {
                                id: dot

                                x: 4
                                width: dotSlot.current ? 24 : 8
                                height: 8
                                radius: 4
                                color: dotSlot.current ? AppTheme.scheme.primary
                                                       : Qt.alpha(AppTheme.onSurfaceVariantColor, 0.28)

                                Behavior on width {
                                    NumberAnimation {
                                        duration: 250
                                    }
                                }
                                Behavior on color {
                                    ColorAnimation {
                                        duration: 250
                                    }
                                }
                            }
                        }
                    }
                    // qmllint enable unqualified
                }

                WelcomeGap {}
            }
        }
    }

    WelcomeBottomBar {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        columnLeft: welcome.insets.left
        columnRight: welcome.insets.right
        buttonHeight: welcome.buttonHeight
        bottomGap: welcome.bottomGap
    }
}
