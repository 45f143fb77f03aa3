/*
 * Builds the program's root view around the show tab and drives it with real mouse events. Two
 * provider containers meet here: `kit` serves the window's settings, pages, dialogs and snack
 * bars, while the source installation's container in `world` serves the library, thumbnails and
 * sessions. The constructor joins both in `root` and `startScreen` and waits for the first loads.
 * open() then puts the root view into the window, on which find(), click() and settled() work.
 * These process events while they wait, because items and page changes arrive only as the event
 * loop runs.
 */
#include "ui/ShowTabWindow.h"

#include "core/async/DeferredDeletions.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/platform/DeviceInfo.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PreferenceKeys.h"
#include "core/settings/SettingsProvider.h"
#include "core/startup/StartupProviders.h"
#include "gallery/fixtures/TestImages.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/library/GalleryLibraryProvider.h"
#include "gallery/library/PhotoImport.h"
#include "gallery/media/GalleryMediaProviders.h"
#include "gallery/session/GallerySessionProvider.h"
#include "network/server/ServerProvider.h"
#include "support/EventLoopWait.h"
#include "support/FakeUiLanguage.h"
#include "support/TestIdentity.h"
#include "support/WaitFor.h"
#include "ui/home/HomeProviders.h"
#include "ui/home/QmlStartScreenSingleton.h"
#include "ui/kit/KitProviders.h"
#include "ui/kit/PageNavigator.h"
#include "ui/show/ShowTabController.h"
#include "ui/show/ShowTabDependencies.h"

#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// With an identity, so that the home page's server can be made.
std::shared_ptr<FakePreferenceStore> preferencesWithIdentity() {
    // Key, certificate and fingerprint come from one stored context, so they belong together. They
    // are seeded before any container reads the store.
    auto store = std::make_shared<FakePreferenceStore>();
    const StoredSecurityContext own = TestIdentity::named(u"Vistrela"_s).stored();
    store->seed(PreferenceKey::privateKey, own.privateKey);
    store->seed(PreferenceKey::certificate, own.certificate);
    store->seed(PreferenceKey::fingerprint, own.certificateHash);
    return store;
}

// A scan that is over at once. The co_return is what makes this a coroutine, so the caller gets a
// task it can await.
QCoro::Task<> noScan() {
    co_return;
}

} // namespace

// Members are made in the order the header declares them, whatever the order of this list.
// makeShowTab() runs while `startScreen` is being made and reads `world` and `kit`, so both must
// stay declared before it.
ShowTabWindow::ShowTabWindow()
    : preferences(preferencesWithIdentity())
    , kit({overrideProvider(persistenceProvider, std::make_shared<PersistenceService>(
                                                     preferences, std::make_shared<FakeUiLanguage>())),
           overrideProvider(deviceRawInfoProvider,
                            std::make_shared<DeviceInfo>(DeviceInfo{DeviceType::Linux, u"Test OS 1"_s}))})
    , root({
          .settings = kit.read(settingsProvider),
          .systemColors = std::nullopt,
          .navigator = kit.read(appNavigatorProvider),
          .pages = kit.read(pageNavigatorProvider),
          .dialogs = kit.read(dialogHostProvider),
          .snackBars = kit.read(snackBarsProvider),
          .deviceNetworkUi = nullptr,
          .pairingRequestActions = nullptr,
          .galleryImages =
              {
                  .library =
                      Lazy<GalleryLibraryNotifier>::fromProvider(sourceContainer(), galleryLibraryProvider),
                  .thumbnails = sourceContainer().read(thumbnailCacheProvider),
                  .pictures = sourceContainer().read(galleryItemBytesProvider),
                  .sessions =
                      Lazy<GallerySessionController>::fromProvider(sourceContainer(), gallerySessionProvider),
              },
      })
    , startScreen({
          .persistence = kit.read(persistenceProvider),
          .home = {kit.read(homeTabProvider), kit.read(homeStartedProvider), kit.read(serverProvider),
                   kit.read(settingsProvider), kit.read(appNavigatorProvider), nullptr,
                   [](bool) -> QCoro::Task<> { return noScan(); }},
          .screens = nullptr,
          .rebuildTray = [] {},
          .devices = nullptr,
          .showTab = makeShowTab(),
      }) {
    // The library is waited for first, then the welcome step, so a test starts with the source's
    // library loaded.
    test::waitFor(library().whenLoaded());
    test::waitFor(startScreen.completeWelcome());
}

ShowTabWindow::~ShowTabWindow() {
    // The body of a destructor runs before the members are destroyed, so `window`, `root` and
    // `kit` are all still there for the pages deleted here.
    deleteDeferredObjects();
}

void ShowTabWindow::open(QSize size) {
    // Set before the root view is shown, so that QML created by it can reach this window's start
    // screen. The address is that of a member, so it is good only while this object lives.
    QmlStartScreenSingleton::setInstance(&startScreen);
    window.resize(size);
    root.show(&window);
    window.showWindow();
    window.requestActivate();
    // Showing a window is asynchronous: it counts as exposed only after the platform's event has
    // been processed.
    processEventsUntil([&] { return window.isExposed(); });
}

std::shared_ptr<ShowTabController> ShowTabWindow::makeShowTab() {
    // Starts from the source's own services, then replaces those that act on the window with the
    // ones from `kit`, so that pages, dialogs and snack bars appear in the window under test.
    ShowTabController::Dependencies dependencies = showTabDependencies(sourceContainer());
    dependencies.photoImport = std::make_shared<PhotoImport>(PhotoImport::Dependencies{
        std::make_shared<HostChannelClient>(world.host.client()),
        sourceContainer().read(galleryLibraryProvider), kit.read(appNavigatorProvider)});
    dependencies.snackBars = kit.read(snackBarsProvider);
    dependencies.preview.pages = kit.read(pageNavigatorProvider);
    dependencies.preview.dialogs = kit.read(dialogHostProvider);
    dependencies.refreshDevices = {};
    // Records the address instead of starting a browser, and reports success to the caller.
    dependencies.openUrl = [this](const QUrl& url) {
        opened.append(url.toString());
        return true;
    };
    dependencies.guideUrl = u"https://guide.example/"_s;
    dependencies.guideFolder = QString();
    return std::make_shared<ShowTabController>(std::move(dependencies));
}

GalleryLibraryNotifier& ShowTabWindow::library() {
    return sourceContainer().get(galleryLibraryProvider);
}

PageNavigator& ShowTabWindow::pages() {
    return kit.get(pageNavigatorProvider);
}

void ShowTabWindow::pickPhotos(int count) {
    QList<GalleryItem> items;
    // The widths run 64, 72, 80 up to 312 at index 31 and begin again at index 32, all with a
    // height of 48. A count of 0 sets an empty selection.
    for (int index = 0; index < count; ++index)
        items.append(world.fileItem(u"photo-%1.jpg"_s.arg(index),
                                    testimages::encode(testimages::halves(64 + 8 * (index % 32), 48))));
    library().setWorkingSelection(items);
}

QQuickItem* ShowTabWindow::find(const std::function<bool(QQuickItem*)>& match, QQuickItem* under) {
    QQuickItem* found = nullptr;
    // The search starts afresh from the top each time, as items may have come or gone since the
    // last try. `found` keeps the result of the last try, so it is null when the wait runs out.
    processEventsUntil([&] {
        found = findIn(under ? under : window.contentItem(), match);
        return found != nullptr;
    });
    return found;
}

QQuickItem* ShowTabWindow::findIn(QQuickItem* item, const std::function<bool(QQuickItem*)>& match) {
    // An invisible item ends the search of its whole branch, so hidden pages and closed popups
    // below it are not found.
    if (!item->isVisible())
        return nullptr;
    // The parent is tested before its children, so the outermost match wins, and the starting item
    // itself can be the result.
    if (match(item))
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findIn(child, match))
            return found;
    }
    return nullptr;
}

QQuickItem* ShowTabWindow::named(const QString& name, QQuickItem* under) {
    return find([&](QQuickItem* item) { return item->objectName() == name; }, under);
}

void ShowTabWindow::click(QQuickItem* item) {
    // A find that came back empty can be passed straight in; nothing is clicked then.
    if (!item)
        return;
    // The event needs window coordinates. An item of 100 × 40 whose corner lies at (10, 20) in the
    // scene is clicked at (60, 40).
    QTest::mouseClick(&window, Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

bool ShowTabWindow::settled(int depth) {
    auto* stack = window.rootObject()->findChild<QQuickItem*>(u"pageStack"_s);
    // The depth changes as soon as a push or pop begins, so `busy` must be false as well before
    // the transition is over. The result is false when the wait runs out.
    return processEventsUntil(
        [&] { return stack->property("depth").toInt() == depth && !stack->property("busy").toBool(); });
}
