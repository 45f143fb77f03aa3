#pragma once

#include "core/state/ProviderContainer.h"
#include "gallery/fixtures/SessionWorld.h"
#include "host/MainWindow.h"
#include "support/FakePreferenceStore.h"
#include "ui/home/StartScreenController.h"
#include "ui/root/RootApp.h"

#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>

class GalleryLibraryNotifier;
class PageNavigator;
class QQuickItem;
class ShowTabController;

// The program's root view in the program's window, with the show tab of the source of a world of two
// installations, used by the mouse and the keys as a user would. The window's page stack, dialogs and
// snack bars are its own; the guide's address opens into `opened`.
class ShowTabWindow {
public:
    ShowTabWindow();
    // Pages popped during the test are deleted while their window still exists, as the program's
    // event loop deletes them.
    ~ShowTabWindow();
    ShowTabWindow(const ShowTabWindow&) = delete;
    ShowTabWindow& operator=(const ShowTabWindow&) = delete;

    // Shows the root view in a window of `size`, once its library has been read.
    void open(QSize size = QSize(820, 900));

    TestInstallation& source() { return *world.source.installation; }
    ProviderContainer& sourceContainer() { return source().container(); }
    GalleryLibraryNotifier& library();
    PageNavigator& pages();

    // `count` photos of the source's folder as the working selection, each of a shape of its own.
    void pickPhotos(int count);

    // The first item under the root (or under `under`) that is visible and passes `match`, waiting for
    // it a while; none when it does not come.
    QQuickItem* find(const std::function<bool(QQuickItem*)>& match, QQuickItem* under = nullptr);
    static QQuickItem* findIn(QQuickItem* item, const std::function<bool(QQuickItem*)>& match);
    QQuickItem* named(const QString& name, QQuickItem* under = nullptr);
    // A click in the middle of the item.
    void click(QQuickItem* item);
    // Whether the page stack comes to rest at `depth`.
    bool settled(int depth);

    SessionWorld world;
    std::shared_ptr<FakePreferenceStore> preferences;
    // The window's own state: its page stack, dialogs and snack bars, its home page's services.
    ProviderContainer kit;
    RootApp root;
    QStringList opened;
    StartScreenController startScreen;
    MainWindow window;

private:
    std::shared_ptr<ShowTabController> makeShowTab();
};
