import QtQuick
import Vistrela

// The three welcome cards side by side, the current one in the middle with its neighbours peeking in.
// A swipe or the controller's animation moves between them.
Item {
    id: pager

    property WelcomePageController controller: StartScreenState.welcome
    property real cardWidth: 300
    // The card in the middle, fractional while moving.
    property real position: 0
    readonly property real cardsHeight: {
        let tallest = 0;
        for (let i = 0; i < cards.count; ++i) {
            const card = cards.itemAt(i);
            if (card)
                tallest = Math.max(tallest, Math.ceil(card.implicitHeight));
        }
        return Math.ceil(tallest);
    }
    // Each card's icon, title and text, in page order.
    readonly property var cards: [
        {icon: "tune", title: WelcomeTexts.controlTitle, text: WelcomeTexts.controlText},
        {icon: "lock", title: WelcomeTexts.privacyTitle, text: WelcomeTexts.privacyText},
        {icon: "history", title: WelcomeTexts.reuseTitle, text: WelcomeTexts.reuseText}
    ]

    function animateTo(target) {
        slide.to = target;
        slide.restart();
    }

    implicitHeight: cardsHeight
    clip: true

    NumberAnimation {
        id: slide

        target: pager
        property: "position"
        duration: 700
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1]
        onFinished: pager.controller.pageAnimationFinished()
    }

    // A swipe settles on the card it moved towards, once it went a fifth of a card.
    NumberAnimation {
        id: settle

        target: pager
        property: "position"
        duration: 250
        easing.type: Easing.OutCubic
    }

    Row {
        id: row

        // In a right-to-left layout the row is mirrored: the first card is at its right end.
        x: (pager.width - pager.cardWidth) / 2
           - (pager.LayoutMirroring.enabled ? cards.count - 1 - pager.position : pager.position) * pager.cardWidth
        height: pager.height

        // A delegate reaches the view by its id, which qmllint 6.4 cannot follow into the delegate.
        // qmllint disable unqualified
        Repeater {
            id: cards

            model: pager.controller.pageCount

            delegate: WelcomePageCard {
                required property int index

                width: pager.cardWidth
                height: pager.height
                icon: pager.cards[index].icon
                title: pager.cards[index].title
                text: pager.cards[index].text
            }
        }
        // qmllint enable unqualified
    }

    DragHandler {
        id: swipe

        property real startPosition: 0
        readonly property real sign: pager.LayoutMirroring.enabled ? -1 : 1

        target: null
        yAxis.enabled: false
        enabled: !pager.controller.animating
        onActiveChanged: {
            if (active) {
                settle.stop();
                startPosition = pager.position;
                return;
            }
            const moved = pager.position - startPosition;
            let target = Math.round(startPosition);
            if (moved > 0.2)
                target = Math.min(pager.controller.pageCount - 1, target + 1);
            else if (moved < -0.2)
                target = Math.max(0, target - 1);
            settle.to = target;
            settle.restart();
            pager.controller.currentPage = target;
        }
        onTranslationChanged: {
            if (active && pager.cardWidth > 0)
                pager.position = Math.max(0, Math.min(pager.controller.pageCount - 1,
                                                      startPosition - sign * translation.x / pager.cardWidth));
        }
    }
}
