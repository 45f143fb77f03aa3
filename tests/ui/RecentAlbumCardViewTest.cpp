/*
 * Puts two recent album cards that differ only in name and detail line into one row and checks
 * that their titles start at the same height, which shows that the collages above them are equally
 * high. The row is inline QML made by row(), with the fixture's recent tab page as controller. The
 * test shows the window and waits until it is exposed before it measures.
 */
#include "core/navigator/AppNavigatorProvider.h"
#include "core/settings/SettingsProvider.h"
#include "support/EventLoopWait.h"
#include "support/NetworkTestContainer.h"
#include "ui/RecentTabWorld.h"
#include "ui/kit/KitProviders.h"
#include "ui/recent/RecentTabPageController.h"
#include "ui/root/QmlNavigatorSingleton.h"
#include "ui/root/QmlThemeSingleton.h"
#include "ui/root/RootApp.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Two cards side by side in a window, offscreen, as a row of the recent tab's grid shows them.
class RecentAlbumCardView : public ::testing::Test {
protected:
    RecentAlbumCardView() {
        // The members are all built by now, although they are declared further down. Both
        // singletons must be set before row() makes the first card.
        QmlThemeSingleton::setInstance(&root.theme());
        QmlNavigatorSingleton::setInstance(&root.navigatorView());
    }

    // The cards' collages are as high as each other whatever script their lines are in: a line wholly
    // in a fallback font (an Arabic device name and time) must not shorten or lengthen its card's
    // collage against its neighbour's.
    std::unique_ptr<QQuickItem> row(const QString& firstDetail, const QString& secondDetail) {
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Vistrela

Row {
    id: row

    required property RecentTabPageController controller
    required property string firstDetail
    required property string secondDetail

    component Card: RecentAlbumCard {
        controller: row.controller
        albumId: objectName
        title: "IMG_0001.jpg + 49"
        photoCount: 50
        useCount: "1"
        photoCountTip: "50 photos"
        useCountTip: "Used 1 time"
        pinned: false
        selected: false
        busy: false
        unavailableCount: 0
        previewReady: true
        previewKeys: []
        width: 280
        height: 337
    }

    Card {
        objectName: "first"
        detail: row.firstDetail
    }
    Card {
        objectName: "second"
        detail: row.secondDetail
    }
}
)",
                          QUrl(u"qrc:/Vistrela/RecentAlbumCardRow.qml"_s));
        // The row's properties are required, so they have to be given at creation. If that fails,
        // the cast yields null, the component's errors are reported, and the caller has to stop on
        // the null result.
        std::unique_ptr<QQuickItem> made(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{u"controller"_s, QVariant::fromValue(&recent.page())},
                                                   {u"firstDetail"_s, firstDetail},
                                                   {u"secondDetail"_s, secondDetail}})));
        EXPECT_TRUE(made) << component.errorString().toStdString();
        if (made)
            made->setParentItem(window.contentItem());
        return made;
    }
    static QQuickItem* named(QQuickItem* under, const QString& name) {
        // Searches depth first and starts with the item itself. It follows visual children, so it
        // gets the item nearest the top of the first branch that has the name.
        if (under->objectName() == name)
            return under;
        for (QQuickItem* child : under->childItems()) {
            if (QQuickItem* found = named(child, name))
                return found;
        }
        return nullptr;
    }
    // Where the card's title line starts, below its collage.
    static qreal titleTop(QQuickItem* card) {
        QQuickItem* title = named(card, u"recentCardTitle"_s);
        // Mapped into the card, so the card's own place in the row does not count. A missing title
        // gives -1, which the test's check for more than 0 catches; without that check, two
        // missing titles would compare as equal.
        return title ? title->mapToItem(card, QPointF(0, 0)).y() : -1;
    }

    NetworkTestContainer world;
    // Has to follow world, as its initializer reads from that container.
    RootApp root{{world.container->read(settingsProvider), std::nullopt,
                  world.container->read(appNavigatorProvider), world.container->read(pageNavigatorProvider),
                  world.container->read(dialogHostProvider), world.container->read(snackBarsProvider),
                  nullptr, nullptr}};
    RecentTabWorld recent;
    QQmlEngine engine;
    QQuickWindow window;
};

TEST_F(RecentAlbumCardView, cardsOfARowKeepTheirCollagesAlikeWhateverScriptTheirLinesAreIn) {
    // One line is Latin and the other wholly Arabic, digits included, so that the second may come
    // from a fallback font with other line metrics.
    const std::unique_ptr<QQuickItem> cards =
        row(u"Living room • 9:00 AM"_s,
            u"\u0647\u0630\u0627 \u0627\u0644\u062C\u0647\u0627\u0632 \u2022 \u0669:\u0660\u0660 \u0645"_s);
    ASSERT_TRUE(cards);
    window.resize(600, 400);
    window.show();
    // Items get their final layout when the window prepares a frame, so positions read earlier
    // could be out of date.
    ASSERT_TRUE(processEventsUntil([&] { return window.isExposed(); }));
    QQuickItem* first = named(cards.get(), u"first"_s);
    QQuickItem* second = named(cards.get(), u"second"_s);
    ASSERT_TRUE(first && second);
    EXPECT_GT(titleTop(first), 0);
    EXPECT_EQ(titleTop(first), titleTop(second));
}

} // namespace
