/*
 * Starts the program and ties its services together. CompositionRoot::start sets up logging and
 * the settings store, gives way to an instance that already runs, and builds the container with
 * its overrides; showRootView then loads the view and attaches the handlers for window, tray and
 * network. The server, the first scan and the autostart setting wait for the first frame. Services
 * come from the one container, either read outright or wrapped in a Lazy that is resolved by the
 * call that needs it. The root can be destroyed while a start-up step is suspended, so such steps
 * ask a lifetime guard before they go on.
 */
#include "app/CompositionRoot.h"

#include "app/AppExit.h"
#include "app/AppExitProvider.h"
#include "app/DesktopSleepEvents.h"
#include "app/FirstFrameWait.h"
#include "app/NetworkChangeRestarts.h"
#include "app/QuitShortcut.h"
#include "app/TrayListenerState.h"
#include "app/WindowCloseHandler.h"
#include "core/async/Clock.h"
#include "core/async/ClockProvider.h"
#include "core/async/EventBoundary.h"
#include "core/autostart/AutoStart.h"
#include "core/logging/LogHub.h"
#include "core/logging/LogRecordPrinter.h"
#include "core/logging/Logger.h"
#include "core/navigator/AppNavigator.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/netlog/NetworkLogProvider.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "core/netstate/NetworkStateProvider.h"
#include "core/platform/AppWindow.h"
#include "core/platform/DesktopEventChannel.h"
#include "core/platform/DeviceInfo.h"
#include "core/platform/PlatformServices.h"
#include "core/platform/SystemColorsLoader.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PersistenceService.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/startup/StartupArguments.h"
#include "core/startup/StartupProviders.h"
#include "core/state/ProviderContainer.h"
#include "core/window/AppWindowActions.h"
#include "core/window/AppWindowActionsProvider.h"
#include "core/window/MainWindowSetup.h"
#include "core/window/WindowProviders.h"
#include "gallery/library/GalleryAvailabilityProvider.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/library/GalleryLibraryProvider.h"
#include "gallery/library/RecentAlbumsProvider.h"
#include "gallery/media/GalleryMediaProviders.h"
#include "gallery/session/GallerySessionController.h"
#include "gallery/session/GallerySessionProvider.h"
#include "i18n/AppUiLanguage.h"
#include "i18n/CurrentTexts.h"
#include "i18n/GenericPluralRules.h"
#include "i18n/LocaleSettings.h"
#include "network/discovery/DiscoveryHttpClientProvider.h"
#include "network/favorites/FavoritesProvider.h"
#include "network/instance/RunningInstanceProbe.h"
#include "network/multicast/MulticastProvider.h"
#include "network/pairing/AddDeviceDialogActions.h"
#include "network/pairing/DeviceNetworkUiProvider.h"
#include "network/pairing/PairingProvider.h"
#include "network/pairing/PairingRequestActions.h"
#include "network/records/OwnDeviceProvider.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/scan/NetworkServicesRestart.h"
#include "network/scan/ScanService.h"
#include "network/server/ServerProvider.h"
#include "network/server/ServerService.h"
#include "ui/devices/AddDeviceDialogs.h"
#include "ui/devices/DevicesTabController.h"
#include "ui/home/HomeFirstFrame.h"
#include "ui/home/HomeProviders.h"
#include "ui/home/HomeStartedNotifier.h"
#include "ui/home/NavigatorHomeScreens.h"
#include "ui/home/QmlStartScreenSingleton.h"
#include "ui/home/StartScreenController.h"
#include "ui/kit/KitProviders.h"
#include "ui/pairing/QmlDeviceNetworkUi.h"
#include "ui/recent/RecentProviders.h"
#include "ui/root/NavigatorSessionPages.h"
#include "ui/root/RootApp.h"
#include "ui/settings/ProductPages.h"
#include "ui/settings/QmlSettingsScreensSingleton.h"
#include "ui/settings/SettingsScreens.h"
#include "ui/settings/SystemInformation.h"
#include "ui/show/ShowTabDependencies.h"
#include "ui/tabs/ServerErrorText.h"
#include "ui/tray/InitTray.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLocale>
#include <QPixmapCache>
#include <QStandardPaths>
#include <QWindow>

namespace {

const Logger& initLogger() {
    static const Logger logger(QStringLiteral("Init"));
    return logger;
}

void printLogsFrom(LogLevel threshold) {
    LogHub::root().setLevel(threshold);
    // The listener is added in the initializer of a static local, which runs once per process. A
    // second call changes the level but does not print each record twice.
    static const int printer = LogHub::root().listen(&logRecordPrinter);
    Q_UNUSED(printer);
}

// True when an instance already running on this computer answered and brings its window forward.
QCoro::Task<bool> anotherInstanceCameForward(const std::shared_ptr<PersistenceService>& store) {
    QCoro::Task<bool> probe = askRunningInstanceToShow(store);
    if (!co_await std::move(probe))
        co_return false;
    initLogger().info(QStringLiteral("Another instance is running; it was asked to come forward"));
    co_return true;
}

// The division drops the remainder: 10,000,000 bytes become a limit of 9765 KiB. The result must
// fit an int, which holds for limits below 2 TiB.
void setImageCacheLimit(qint64 bytes) {
    // QPixmapCache counts in KiB.
    QPixmapCache::setCacheLimit(static_cast<int>(bytes / 1024));
}

// The container with its five start-up overrides, in this order.
QCoro::Task<std::unique_ptr<ProviderContainer>>
buildContainer(const std::shared_ptr<PersistenceService>& store, const QStringList& arguments) {
    // Both parameters are references. They stay valid across the wait below because start awaits
    // this coroutine at once and keeps the two objects in its own frame.
    std::vector<ProviderOverride> overrides;
    overrides.push_back(overrideProvider(persistenceProvider, store));
    overrides.push_back(
        overrideProvider(deviceRawInfoProvider, std::make_shared<DeviceInfo>(platformName())));
    overrides.push_back(overrideProvider(startupArgumentsProvider, std::make_shared<QStringList>(arguments)));
    // The optional may be empty and is passed on as it is, so whoever reads dynamicColorProvider
    // has to handle a system without colours. The container takes its overrides when it is
    // constructed, which is why this wait comes before it.
    const std::optional<SystemColors> colors = co_await loadSystemColors();
    overrides.push_back(
        overrideProvider(dynamicColorProvider, std::make_shared<std::optional<SystemColors>>(colors)));
    // The device network asks the user through the window once the root view is up.
    overrides.push_back(
        overrideProvider<DeviceNetworkUi>(deviceNetworkUiProvider, std::make_shared<QmlDeviceNetworkUi>()));
    // The sessions open their pages in the window once the root view is up.
    overrides.push_back(
        overrideProvider<SessionPages>(sessionPagesProvider, std::make_shared<NavigatorSessionPages>()));
    co_return std::make_unique<ProviderContainer>(std::move(overrides));
}

// The lambdas that start this coroutine and the ones below hand over their captures as parameters.
// A parameter lives in the coroutine's frame until the work ends, while a capture goes with its
// lambda, even if the coroutine is still suspended. The local shared pointer keeps the service
// alive during the scan.
QCoro::Task<> quickScanWithForce(Lazy<ScanService> scanService) {
    const std::shared_ptr<ScanService> scan = scanService.get();
    co_await scan->quickScan(true);
}

QCoro::Task<> quickScanOf(Lazy<ScanService> scanService, bool force) {
    const std::shared_ptr<ScanService> scan = scanService.get();
    co_await scan->quickScan(force);
}

// An exception from the restart is stored in the returned task and reaches whoever awaits it.
QCoro::Task<std::optional<ServerState>> restartServerOf(std::shared_ptr<ServerService> server) {
    co_return co_await server->restart();
}

// The devices tab's light scan is the same call that startAppServices makes after the server
// start: smartScan with true.
QCoro::Task<> lightScanOf(Lazy<ScanService> scanService) {
    const std::shared_ptr<ScanService> scan = scanService.get();
    co_await scan->smartScan(true);
}

// The bool is not passed on, so scheduleAutostart learns of a failure through an exception. The
// setting is taken by value and does not change while the work is suspended.
QCoro::Task<> applyAutostartSetting(bool enabled) {
    QCoro::Task<bool> applied = applyAutostart(enabled);
    co_await std::move(applied);
}

void copyToClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

QString clipboardText() {
    return QGuiApplication::clipboard()->text();
}

// Repeats the call made in start, so initTray has to cope with an icon that is already set up. The
// start screen, the settings tab and the language picker get this function as a plain pointer.
void rebuildTray() {
    initTray(PlatformServices::instance().trayIcon());
}

} // namespace

// The order of the steps matters. The store comes first because the probe for a running instance
// needs it, and the probe comes before the tray and the container, so a second instance leaves
// without having set up either. A null result makes runApp return false, and no root view is
// shown.
QCoro::Task<std::unique_ptr<CompositionRoot>> CompositionRoot::start(QStringList arguments) {
    // The binding to the platform is the QApplication that the host made before calling here.
    printLogsFrom(logThresholdFor(arguments));
    const std::shared_ptr<PersistenceService> store =
        co_await PersistenceService::initialize(std::make_shared<AppUiLanguage>());
    co_await installGenericPluralRules(localeSettings());
    if (co_await anotherInstanceCameForward(store))
        co_return std::unique_ptr<CompositionRoot>();
    initTray(PlatformServices::instance().trayIcon());
    // The store is passed directly because the container does not exist yet at this point.
    setUpMainWindowAtStart(PlatformServices::instance().appWindow(), store, isStartedAtLogin(arguments));
    setImageCacheLimit(imageCacheBytes);
    std::unique_ptr<ProviderContainer> container = co_await buildContainer(store, arguments);
    // The gallery library is read while the window comes up, so the show tab finds its photos there.
    container->read(galleryLibraryProvider);
    co_return std::make_unique<CompositionRoot>(std::move(container));
}

CompositionRoot::CompositionRoot(std::unique_ptr<ProviderContainer> container)
    : container_(std::move(container)) {
    // The window actions sit below the device network: a show with rescan reaches the scan through here.
    const Lazy<ScanService> scan = Lazy<ScanService>::fromProvider(*container_, scanServiceProvider);
    // The callback captures the Lazy and not the root. The scan service is resolved when a forced
    // scan is asked for, so building the root does not need it.
    container_->get(appWindowActionsProvider).setForcedQuickScan([scan] { return quickScanWithForce(scan); });
}

// The pages are detached in the destructor's body because the members, container_ among them, are
// destroyed only after it. The cast gives null when the provider holds another implementation of
// SessionPages, and then there is nothing to detach.
CompositionRoot::~CompositionRoot() {
    // The session controller and the session pages hold each other while attached.
    if (const auto sessionPages =
            std::dynamic_pointer_cast<NavigatorSessionPages>(container_->read(sessionPagesProvider)))
        sessionPages->detach();
    // Made with plain new in quitOnControlQ. Without a Qt window no shortcut was made, and
    // deleting a null pointer does nothing.
    delete quitShortcut_;
}

// The window may be null or lack a Qt window. The steps that need one then skip themselves, while
// the root view, the tray listener and the network watch are still set up. The wait for the first
// frame comes last, because onFirstFrame uses the close handler made just before.
void CompositionRoot::showRootView(AppWindow* window) {
    QQuickWindow* view = loadRootView(window);
    offerSessionPages(window);
    keepWindowGeometry(window);
    listenToTray();
    quitOnControlQ(window);
    handleWindowClose(window);
    restartDiscoveryOnNetworkChanges();
    // The frame can arrive after the root is gone, so the callback asks the guard before it
    // touches this.
    FirstFrameWait::run(view, [this, alive = lifetime_.guard()] {
        if (alive.alive())
            onFirstFrame();
    });
}

// Without a Qt window closeHandler_ is null and that step is skipped; the services are started
// either way. Nothing awaits their task, so runGuarded gets the logger and the text for an
// exception that leaves it.
void CompositionRoot::onFirstFrame() {
    // From the first frame on, the system's close button asks the program what a close means.
    if (closeHandler_)
        closeHandler_->enablePreventClose();
    runGuarded(runFirstFrameServices(), initLogger(), QStringLiteral("Starting the services failed"));
}

// The home page's first frame: its tab, the services (which register the sleep handler first) and the
// started mark, also when a service failed to start.
QCoro::Task<> CompositionRoot::runFirstFrameServices() {
    const Lifetime::Guard alive = lifetime_.guard();
    // Kept as a local of this coroutine, so the object and its callbacks live until run has
    // finished, however often it is suspended.
    const HomeFirstFrame firstFrame{
        .homeTab = container_->read(homeTabProvider),
        .startAppServices = [this, alive]() -> QCoro::Task<> { return startAppServices(alive); },
        .registerSleepHandler =
            [this, alive] {
                // The services may have waited for a while before this is called, so the guard is
                // asked before a member is used.
                if (alive.alive())
                    registerSleepHandler();
            },
        .started = container_->read(homeStartedProvider),
        .stillMounted = [alive] { return alive.alive(); },
    };
    QCoro::Task<> run = firstFrame.run();
    co_await std::move(run);
}

// A server that cannot start does not break the sequence, because startServerFromSettings handles
// that failure itself. An exception from the scan does leave this coroutine, and the autostart
// setting is then not scheduled.
QCoro::Task<> CompositionRoot::startAppServices(Lifetime::Guard alive) {
    // Before the server accepts a show: a quit during the first scan still ends it with its peer.
    registerSleepHandler();
    refreshNetworkState();
    co_await startServerFromSettings();
    // The root may have been destroyed during the wait. The guard is a parameter and so lives in
    // this coroutine's frame, where it can be asked without touching this; the same check follows
    // the scan.
    if (!alive.alive())
        co_return;
    co_await smartScan();
    if (!alive.alive())
        co_return;
    scheduleAutostart();
}

// The start screen is made before the root view, so QmlStartScreenSingleton and
// QmlSettingsScreensSingleton have their instances by the time show is called.
QQuickWindow* CompositionRoot::loadRootView(AppWindow* window) {
    // The views are shown in a Qt Quick window only (none in tests).
    if (window && window->qtWindow())
        makeStartScreen(window);
    // The container hands out the DeviceNetworkUi interface. buildContainer put a
    // QmlDeviceNetworkUi behind it, so the cast gets that object back; with another implementation
    // the field would be null. The gallery library and the sessions are passed as Lazy handles, to
    // be resolved when the images need them.
    rootView_ = std::make_unique<RootApp>(RootApp::Dependencies{
        .settings = container_->read(settingsProvider),
        .systemColors = container_->get(dynamicColorProvider),
        .navigator = container_->read(appNavigatorProvider),
        .pages = container_->read(pageNavigatorProvider),
        .dialogs = container_->read(dialogHostProvider),
        .snackBars = container_->read(snackBarsProvider),
        .deviceNetworkUi =
            std::dynamic_pointer_cast<QmlDeviceNetworkUi>(container_->read(deviceNetworkUiProvider)),
        .pairingRequestActions = std::make_shared<PairingRequestActions>(PairingRequestActions::Dependencies{
            .server = container_->read(serverProvider),
            .favorites = container_->read(favoritesProvider),
        }),
        .galleryImages =
            {
                .library = Lazy<GalleryLibraryNotifier>::fromProvider(*container_, galleryLibraryProvider),
                .thumbnails = container_->read(thumbnailCacheProvider),
                .pictures = container_->read(galleryItemBytesProvider),
                .sessions = Lazy<GallerySessionController>::fromProvider(*container_, gallerySessionProvider),
            },
    });
    return rootView_->show(window);
}

// The start screen's home page (with the welcome pages over it until they are done) under the root view.
void CompositionRoot::makeStartScreen(AppWindow* window) {
    const Lazy<ScanService> scan = Lazy<ScanService>::fromProvider(*container_, scanServiceProvider);
    // Has to come first: the pointer copied in the next step is what the standalone pages are made
    // from, and it would be null before this call.
    makeSettingsScreens(window);
    // A QPointer becomes null when the window deletes the settings screens. The lambda below then
    // returns no page, and since it captures this copy it does not depend on the root.
    const QPointer<SettingsScreens> settingsScreens = settingsScreens_;
    // A child of the window, so that it outlives the views bound to it.
    startScreen_ = new StartScreenController(
        StartScreenController::Dependencies{
            .persistence = container_->read(persistenceProvider),
            .home =
                {
                    .homeTab = container_->read(homeTabProvider),
                    .started = container_->read(homeStartedProvider),
                    .server = container_->read(serverProvider),
                    .settings = container_->read(settingsProvider),
                    .navigator = container_->read(appNavigatorProvider),
                    .quickScan = [scan](bool force) { return quickScanOf(scan, force); },
                    .recentTab =
                        RecentTabPageController::Dependencies{
                            .library = container_->read(galleryLibraryProvider),
                            .availability = container_->read(galleryAvailabilityProvider),
                            .favorites = container_->read(favoritesProvider),
                            .homeTab = container_->read(homeTabProvider),
                            .targetSelection = container_->read(recentTargetSelectionProvider),
                            .dialogs = container_->read(dialogHostProvider),
                            .snackBars = container_->read(snackBarsProvider),
                            .clock = container_->read(clockProvider),
                        },
                },
            .screens = std::make_shared<NavigatorHomeScreens>(NavigatorHomeScreens::Dependencies{
                .pages = container_->read(pageNavigatorProvider),
                .dialogs = container_->read(dialogHostProvider),
                .addDevice = makeAddDeviceDialogs(),
                .standalonePage = [settingsScreens](HomeTab tab) -> std::shared_ptr<QObject> {
                    return settingsScreens ? settingsScreens->makeStandalonePage(tab) : nullptr;
                },
            }),
            .rebuildTray = &rebuildTray,
            .devices = makeDevicesTab(),
            .showTab = makeShowTab(),
        },
        window->qtWindow());
    QmlStartScreenSingleton::setInstance(startScreen_.get());
}

// The devices tab: this computer's name and the favourites, with what their changes reach.
std::shared_ptr<DevicesTabController> CompositionRoot::makeDevicesTab() {
    // The callbacks below capture the server's shared pointer and the Lazy scan handle, not the
    // root, so a call from the tab does not need the root's members.
    const std::shared_ptr<ServerService> server = container_->read(serverProvider);
    const Lazy<ScanService> scan = Lazy<ScanService>::fromProvider(*container_, scanServiceProvider);
    return std::make_shared<DevicesTabController>(DevicesTabController::Dependencies{
        .favorites = container_->read(favoritesProvider),
        .ownDevice = container_->read(ownDeviceProvider),
        .settings = container_->read(settingsProvider),
        .restartServer = [server] { return restartServerOf(server); },
        .nearbyDevices = container_->read(nearbyDevicesProvider),
        .lightScan = [scan] { return lightScanOf(scan); },
        .sessions = container_->read(gallerySessionProvider),
        .dialogs = container_->read(dialogHostProvider),
        .navigator = container_->read(appNavigatorProvider),
    });
}

// The Add button's dialogs: the nearby devices that are no favourite, and the look-up by address.
std::shared_ptr<AddDeviceDialogs> CompositionRoot::makeAddDeviceDialogs() {
    // The scan service is read outright here and not wrapped in a Lazy, so it is resolved as soon
    // as the start screen is made. The dialogs and the look-up take their pairing from the same
    // provider, whichever way a device is found.
    return std::make_shared<AddDeviceDialogs>(AddDeviceDialogs::Dependencies{
        .candidates =
            {
                .dialogs = container_->read(dialogHostProvider),
                .nearbyDevices = container_->read(nearbyDevicesProvider),
                .favorites = container_->read(favoritesProvider),
                .scan = container_->read(scanServiceProvider),
            },
        .pairing = container_->read(pairingProvider),
        .lookUp = std::make_shared<AddDeviceDialogActions>(AddDeviceDialogActions::Dependencies{
            .settings = container_->read(settingsProvider),
            .client = container_->read(discoveryHttpClientProvider),
            .pairing = container_->read(pairingProvider),
        }),
        .settings = container_->read(settingsProvider),
    });
}

// The settings and about tabs with the pages and dialogs they open, under the root view.
void CompositionRoot::makeSettingsScreens(AppWindow* window) {
    // Services that several pages use are read once and shared, so a change made through one page
    // is seen by the others. The remaining ones are read where they are filled in.
    const std::shared_ptr<SettingsNotifier> settings = container_->read(settingsProvider);
    const std::shared_ptr<AppNavigator> navigator = container_->read(appNavigatorProvider);
    const std::shared_ptr<PageNavigator> pages = container_->read(pageNavigatorProvider);
    const std::shared_ptr<DialogHost> dialogs = container_->read(dialogHostProvider);
    const std::shared_ptr<GalleryLibraryNotifier> library = container_->read(galleryLibraryProvider);
    const std::shared_ptr<Clock> clock = container_->read(clockProvider);
    // One object serves both the settings tab and the about tab. Its folder lies under
    // AppDataLocation, which Qt derives from the organisation and application names, so these have
    // to be set before this runs, and changing either moves the folder. The version shown in the
    // about tab is likewise read at this moment.
    const auto productPages = std::make_shared<ProductPages>(ProductPages::Dependencies{
        .links = ProductLinks::configured(),
        .folder =
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/pages"),
        .openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); },
    });
    // A child of the window, so that it outlives the views bound to it.
    settingsScreens_ = new SettingsScreens(
        SettingsScreens::Dependencies{
            .settingsTab =
                {
                    .actions =
                        {
                            .settings = settings,
                            .server = container_->read(serverProvider),
                            .nearbyDevices = container_->read(nearbyDevicesProvider),
                            .multicast = container_->read(multicastProvider),
                            .scan = container_->read(scanServiceProvider),
                            .navigator = navigator,
                            .recentAlbums = container_->read(recentAlbumsProvider),
                        },
                    .library = library,
                    .pages = pages,
                    .dialogs = dialogs,
                    .logPage =
                        {
                            .networkLog = container_->read(networkLogProvider),
                            .settings = settings,
                            .networkState = container_->read(networkStateProvider),
                            .executablePath = QCoreApplication::applicationFilePath(),
                            .arguments = container_->get(startupArgumentsProvider),
                            .systemName = container_->get(deviceRawInfoProvider).deviceModel,
                            .localeName = QLocale::system().name(),
                            .systemInfo = &readSystemInfo,
                            .displays = &readDisplays,
                            .copyText = &copyToClipboard,
                            .navigator = navigator,
                            .persistence = container_->read(persistenceProvider),
                            .library = library,
                        },
                    .languagePicker =
                        {
                            .settings = settings,
                            .dialogs = dialogs,
                            .navigator = navigator,
                            .rebuildTray = &rebuildTray,
                            .savePanel = PlatformServices::instance().saveFilePanel(),
                        },
                    .accentColorPage =
                        {
                            .settings = settings,
                            .systemColors = container_->get(dynamicColorProvider),
                            .clock = clock,
                            .copyText = &copyToClipboard,
                            .pasteText = &clipboardText,
                        },
                    .rebuildTray = &rebuildTray,
                    .productPages = productPages,
                },
            .aboutTab =
                {
                    .version = QCoreApplication::applicationVersion(),
                    .clock = clock,
                    .productPages = productPages,
                    .pages = pages,
                },
        },
        window->qtWindow());
    // Runs inside makeStartScreen, ahead of the start screen's own registration.
    QmlSettingsScreensSingleton::setInstance(settingsScreens_.get());
}

// The show tab: the working selection, the devices it can be shown on, and the photo preview.
std::shared_ptr<ShowTabController> CompositionRoot::makeShowTab() {
    // What the tab needs is picked from the container in showTabDependencies, so a new dependency
    // of the tab is added there and not here.
    return std::make_shared<ShowTabController>(showTabDependencies(*container_));
}

// The sessions' pages go on the root view's page stack, in its window.
void CompositionRoot::offerSessionPages(AppWindow* window) {
    const auto sessionPages =
        std::dynamic_pointer_cast<NavigatorSessionPages>(container_->read(sessionPagesProvider));
    // The pages stay unattached when there is no Qt window to open them in, or when the provider
    // holds another implementation.
    if (!sessionPages || !window || !window->qtWindow())
        return;
    // From here on the pages and the session controller hold each other, which reference counting
    // alone cannot undo. The destructor breaks this loop with detach; without that call neither
    // would be freed.
    sessionPages->attach({
        .pages = container_->read(pageNavigatorProvider),
        .window = window->qtWindow(),
        .sessions = container_->read(gallerySessionProvider),
        .snackBars = container_->read(snackBarsProvider),
        .dialogs = container_->read(dialogHostProvider),
        .clock = container_->read(clockProvider),
    });
}

// From here on, moves and resizes of the window are kept in the settings.
void CompositionRoot::keepWindowGeometry(AppWindow* window) {
    // The provider is read for its effect and the returned pointer is dropped. Without a Qt window
    // there is no geometry to follow, so the provider is left alone.
    if (window && window->qtWindow())
        container_->read(rootWindowStateProvider);
}

// The exit comes from appExitProvider here, in quitOnControlQ and in handleWindowClose. A second
// way to quit, used while an exit is running, therefore meets the same flag in AppExit and returns
// at once.
void CompositionRoot::listenToTray() {
    trayListener_ = std::make_unique<TrayListenerState>(TrayListenerState::Dependencies{
        .tray = PlatformServices::instance().trayIcon(),
        .windowActions = container_->read(appWindowActionsProvider),
        .exit = container_->read(appExitProvider),
    });
}

// The root deletes the shortcut in its destructor, so this must run at most once per root; a
// second call would lose the first shortcut.
void CompositionRoot::quitOnControlQ(AppWindow* window) {
    if (window && window->qtWindow())
        quitShortcut_ = new QuitShortcut(*window->qtWindow(), container_->read(appExitProvider));
}

void CompositionRoot::restartDiscoveryOnNetworkChanges() {
    // The restart service is passed as a Lazy, so watching the network state does not resolve it;
    // that waits until a restart is wanted.
    networkChangeRestarts_ = std::make_unique<NetworkChangeRestarts>(NetworkChangeRestarts::Dependencies{
        .networkState = container_->read(networkStateProvider),
        .networkServicesRestart =
            Lazy<NetworkServicesRestart>::fromProvider(*container_, networkServicesRestartProvider),
    });
}

// Makes the handler but does not yet hold back a close: onFirstFrame switches that on with
// enablePreventClose. Without a Qt window closeHandler_ stays null, which onFirstFrame checks.
void CompositionRoot::handleWindowClose(AppWindow* window) {
    if (!window || !window->qtWindow())
        return;
    closeHandler_ = std::make_unique<WindowCloseHandler>(WindowCloseHandler::Dependencies{
        .windowState = container_->read(rootWindowStateProvider),
        .settings = container_->read(settingsProvider),
        .sessions = container_->read(gallerySessionProvider),
        .navigator = container_->read(appNavigatorProvider),
        .clock = container_->read(clockProvider),
        .exit = container_->read(appExitProvider),
    });
}

void CompositionRoot::refreshNetworkState() {
    container_->get(networkStateProvider).dispatch(RefreshNetworkStateAction{});
}

// A server that cannot start is shown once as an error snack bar, in the user's language with the port
// (the reason goes to the log); discovery still starts, and the home page reports the stopped server.
QCoro::Task<> CompositionRoot::startServerFromSettings() {
    // The local shared pointer keeps the server alive until its start has finished or failed.
    const std::shared_ptr<ServerService> server = container_->read(serverProvider);
    const std::shared_ptr<AppNavigator> navigator = container_->read(appNavigatorProvider);
    // The reason is carried out of the catch block as text. A successful start returns from inside
    // the try block, so the lines after the catch run only for a failure.
    QString failure;
    try {
        QCoro::Task<std::optional<ServerState>> start = server->startFromSettings();
        co_await std::move(start);
        co_return;
    } catch (...) {
        failure = describeCurrentException();
    }
    Logger(QStringLiteral("Server")).warning(QStringLiteral("Could not start the server"), failure);
    // Without a mounted navigator the snack bar is left out and the log entry above stands alone.
    if (navigator->isMounted())
        navigator->showErrorSnackBar(
            serverErrorText(currentTexts(), container_->read(settingsProvider)->state().port));
}

// The shared pointer in this coroutine's frame keeps the scan service alive if the root goes
// during the wait. startAppServices then finds its guard dead and stops.
QCoro::Task<> CompositionRoot::smartScan() {
    const std::shared_ptr<ScanService> scan = container_->read(scanServiceProvider);
    co_await scan->smartScan(true);
}

void CompositionRoot::scheduleAutostart() {
    const std::shared_ptr<SettingsNotifier> settings = container_->read(settingsProvider);
    // The root holds the timer, and the timer is also the context object of the connection.
    // Destroying the root before the delay is over thus drops the callback too, and the setting is
    // not applied. The lambda captures only the settings, so it needs nothing of the root.
    autostartTimer_ = container_->get(clockProvider).createTimer();
    QObject::connect(autostartTimer_.get(), &ClockTimer::timeout, autostartTimer_.get(), [settings] {
        // The setting as it stands when the delay is over.
        runGuarded(applyAutostartSetting(settings->state().autostart),
                   Logger(QStringLiteral("AutoStartHelper")), QStringLiteral("Could not init auto start"));
    });
    autostartTimer_->start(autostartDelay);
}

void CompositionRoot::registerSleepHandler() {
    // The first frame asks again after the services, for when they failed before registering it.
    if (sleepEvents_)
        return;
    // The restart and scan services are read outright, unlike in restartDiscoveryOnNetworkChanges,
    // so they are resolved before the server starts. The channel is a plain pointer to the
    // process-wide instance and is not owned by the handler.
    sleepEvents_ = std::make_unique<DesktopSleepEvents>(DesktopSleepEvents::Dependencies{
        .channel = &DesktopEventChannel::instance(),
        .multicast = container_->read(multicastProvider),
        .networkState = container_->read(networkStateProvider),
        .networkServicesRestart = container_->read(networkServicesRestartProvider),
        .scan = container_->read(scanServiceProvider),
        .sessions = container_->read(gallerySessionProvider),
        .clock = container_->read(clockProvider),
    });
    sleepEvents_->registerHandler();
}
