#include "core/navigator/AppNavigatorProvider.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsProvider.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/favorites/FavoritesProvider.h"
#include "network/records/OwnDeviceProvider.h"
#include "support/EventLoopWait.h"
#include "support/NetworkTestContainer.h"
#include "ui/devices/DevicesTabController.h"
#include "ui/kit/KitProviders.h"
#include "ui/root/QmlNavigatorSingleton.h"
#include "ui/root/QmlThemeSingleton.h"
#include "ui/root/RootApp.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

FavoriteDevice named(const QString& name) {
    FavoriteDevice device;
    device.id = u"id-"_s + name;
    device.fingerprint = u"fp-"_s + name;
    device.alias = name;
    device.pairId = u"pair-"_s + name;
    return device;
}

// The devices tab's page in a window, offscreen, over three favourites, dragged by the mouse as a user
// would.
class DevicesTabView : public ::testing::Test {
protected:
    explicit DevicesTabView(const QStringList& names = {u"A"_s, u"B"_s, u"C"_s})
        : seeded(seed(names)) {
        QmlThemeSingleton::setInstance(&root.theme());
        QmlNavigatorSingleton::setInstance(&root.navigatorView());
        window.setResizeMode(QQuickView::SizeRootObjectToView);
        window.resize(800, 600);
        window.setInitialProperties({{u"controller"_s, QVariant::fromValue(&page)}, {u"wide"_s, true}});
        window.setSource(QUrl(u"qrc:/Vistrela/DevicesTabPage.qml"_s));
        window.show();
        processEventsUntil([this] { return window.isExposed(); });
    }

    // The list's delegates are items of its content, not children of the page's object tree.
    static void collect(QQuickItem* under, const QString& name, QList<QQuickItem*>* found) {
        if (under->objectName() == name && under->isVisible())
            found->append(under);
        for (QQuickItem* child : under->childItems())
            collect(child, name, found);
    }
    // The visible items named `name`, top to bottom.
    QList<QQuickItem*> shownItems(const QString& name) {
        QList<QQuickItem*> found;
        collect(window.rootObject(), name, &found);
        std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
        });
        return found;
    }
    QList<QQuickItem*> handles() { return shownItems(u"favoriteDragHandle"_s); }
    // The names the list shows, top to bottom.
    QStringList shown() {
        QStringList names;
        for (QQuickItem* label : shownItems(u"favoriteName"_s))
            names << label->property("text").toString();
        return names;
    }
    QStringList stored() {
        QStringList names;
        for (const FavoriteDevice& device : world.container->get(favoritesProvider).state())
            names << device.alias;
        return names;
    }

    // Presses the handle, moves the pointer `rows` rows down (up when negative) in small steps and lets go.
    void drag(QQuickItem* handle, double rows) {
        const QPoint start = handle->mapToScene({handle->width() / 2, handle->height() / 2}).toPoint();
        QTest::mousePress(&window, Qt::LeftButton, {}, start);
        const int distance = static_cast<int>(rows * 68);
        for (int step = 1; step <= 20; ++step)
            QTest::mouseMove(&window, start + QPoint(0, distance * step / 20), 10);
        QTest::mouseRelease(&window, Qt::LeftButton, {}, start + QPoint(0, distance), 10);
    }

    NetworkTestContainer world;
    // The favourites are in the store before the tab's controller reads them.
    bool seed(const QStringList& names) {
        QList<FavoriteDevice> devices;
        for (const QString& name : names)
            devices.append(named(name));
        world.store->seed(PreferenceKey::devices, FavoriteDevicesNotifier::encode(devices));
        return true;
    }
    bool seeded;
    RootApp root{{world.container->read(settingsProvider), std::nullopt,
                  world.container->read(appNavigatorProvider), world.container->read(pageNavigatorProvider),
                  world.container->read(dialogHostProvider), world.container->read(snackBarsProvider),
                  nullptr, nullptr}};
    DevicesTabController page{{
        .favorites = world.container->read(favoritesProvider),
        .ownDevice = world.container->read(ownDeviceProvider),
        .settings = world.container->read(settingsProvider),
        .restartServer = nullptr,
        .nearbyDevices = nullptr,
        .lightScan = nullptr,
        .sessions = nullptr,
        .dialogs = nullptr,
        .navigator = nullptr,
    }};
    QQuickView window;
};

TEST_F(DevicesTabView, draggingAHandleMovesTheRowWhereItIsDropped) {
    ASSERT_TRUE(processEventsUntil([&] { return shown() == QStringList{u"A"_s, u"B"_s, u"C"_s}; }));
    ASSERT_EQ(handles().size(), 3);

    drag(handles().at(0), 2);
    ASSERT_TRUE(processEventsUntil([&] {
        return stored() == QStringList{u"B"_s, u"C"_s, u"A"_s} && shown() == stored();
    })) << stored().join(u", "_s).toStdString()
        << " shown " << shown().join(u", "_s).toStdString();

    drag(handles().at(2), -1);
    ASSERT_TRUE(processEventsUntil([&] {
        return stored() == QStringList{u"B"_s, u"A"_s, u"C"_s} && shown() == stored();
    })) << stored().join(u", "_s).toStdString()
        << " shown " << shown().join(u", "_s).toStdString();

    // A drag that ends where it began moves nothing. The list takes the drag and lets it go before
    // anything it would move could be stored.
    QObject* list = window.rootObject()->findChild<QObject*>(u"favoritesList"_s);
    ASSERT_NE(list, nullptr);
    QSignalSpy dragged(list, SIGNAL(dragIndexChanged()));
    drag(handles().at(1), 0.2);
    ASSERT_TRUE(processEventsUntil([&] { return dragged.count() == 2; })) << dragged.count();
    QTest::qWait(50);
    EXPECT_EQ(stored(), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
    EXPECT_EQ(shown(), stored());
}

// Sixteen favourites, more than the window shows.
class LongDevicesTabView : public DevicesTabView {
protected:
    static QStringList sixteen() {
        QStringList names;
        for (char letter = 'A'; letter <= 'P'; ++letter)
            names.append(QString(QChar(letter)));
        return names;
    }
    LongDevicesTabView()
        : DevicesTabView(sixteen()) {}

    // Of the items, those whose middle the window shows (the list keeps rows beyond its ends ready).
    QList<QQuickItem*> inWindow(const QList<QQuickItem*>& items) {
        QList<QQuickItem*> seen;
        for (QQuickItem* item : items) {
            const double middle = item->mapToScene({0, item->height() / 2}).y();
            if (middle >= 0 && middle < window.height())
                seen.append(item);
        }
        return seen;
    }
    QStringList namesInWindow() {
        QStringList names;
        for (QQuickItem* label : inWindow(shownItems(u"favoriteName"_s)))
            names << label->property("text").toString();
        return names;
    }

    // Presses the handle, moves the pointer to `y` in the window in small steps, holds it there until
    // `held` is true, and lets go.
    void dragTo(QQuickItem* handle, int y, const std::function<bool()>& held) {
        const QPoint start = handle->mapToScene({handle->width() / 2, handle->height() / 2}).toPoint();
        QTest::mousePress(&window, Qt::LeftButton, {}, start);
        const QPoint end(start.x(), y);
        for (int step = 1; step <= 30; ++step)
            QTest::mouseMove(&window, start + (end - start) * step / 30, 10);
        EXPECT_TRUE(processEventsUntil(held));
        // The dragged row, lifted, lies under the pointer, also where its own place has scrolled away.
        auto* ghost = window.rootObject()->findChild<QQuickItem*>(u"favoriteDragGhost"_s);
        EXPECT_TRUE(ghost && ghost->isVisible());
        if (ghost) {
            const QRectF lifted = ghost->mapRectToScene(QRectF(0, 0, ghost->width(), ghost->height()));
            EXPECT_TRUE(lifted.contains(end)) << lifted.top() << " " << lifted.bottom();
        }
        QTest::mouseRelease(&window, Qt::LeftButton, {}, end, 10);
    }
};

// A row held at the list's bottom edge scrolls the list to its end, so that one drag takes it past every
// row the window showed; at the top edge it scrolls back to the start.
TEST_F(LongDevicesTabView, aRowHeldAtAnEdgeScrollsTheListSoThatOneDragReachesAnyPlace) {
    ASSERT_TRUE(processEventsUntil([&] { return stored().size() == 16 && !handles().isEmpty(); }));
    auto* list = window.rootObject()->findChild<QQuickItem*>(u"favoritesList"_s);
    ASSERT_NE(list, nullptr);
    ASSERT_LT(namesInWindow().size(), 10);
    ASSERT_EQ(namesInWindow().first(), u"A"_s);

    dragTo(inWindow(handles()).first(), window.height() - 8,
           [&] { return list->property("atYEnd").toBool(); });
    ASSERT_TRUE(processEventsUntil([&] { return stored().indexOf(u"A"_s) >= 14; }))
        << stored().join(u", "_s).toStdString();
    EXPECT_TRUE(processEventsUntil([&] {
        return namesInWindow() == stored().mid(16 - namesInWindow().size());
    })) << namesInWindow().join(u", "_s).toStdString();

    const QString last = namesInWindow().last();
    dragTo(inWindow(handles()).last(), 8, [&] { return list->property("atYBeginning").toBool(); });
    EXPECT_TRUE(processEventsUntil([&] { return stored().indexOf(last) <= 1; }))
        << stored().join(u", "_s).toStdString();
    EXPECT_TRUE(processEventsUntil([&] {
        return namesInWindow() == stored().mid(0, namesInWindow().size());
    })) << namesInWindow().join(u", "_s).toStdString();
}

} // namespace
