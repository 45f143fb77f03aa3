/*
 * Brings the application up and takes it down again. A successful start leaves its container and
 * root in one static holder, and shutting down empties it.
 */
#include "ui/AppEntry.h"

#include "core/platform/PlatformServices.h"
#include "core/startup/StartApp.h"
#include "gallery/library/GalleryLibraryProvider.h"
#include "network/instance/RunningInstanceProbe.h"
#include "ui/root/RootApp.h"
#include "ui/tray/InitTray.h"

namespace {

struct RunningApp {
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<RootApp> root;
};

// Created on the first call and kept until the process exits, so both functions reach the same
// pair.
RunningApp& runningApp() {
    static RunningApp app;
    return app;
}

} // namespace

QCoro::Task<bool> runApp(QStringList arguments) {
    DesktopStartHooks hooks;
    hooks.askRunningInstance = [](std::shared_ptr<PersistenceService> store) {
        return askRunningInstanceToShow(std::move(store));
    };
    hooks.initTray = &initTray;
    std::unique_ptr<ProviderContainer> container =
        co_await startApp(std::move(arguments), defaultStartupSteps(std::move(hooks)));
    // Without a container there is no window, and the holder stays empty.
    if (!container)
        co_return false;
    RunningApp& app = runningApp();
    app.container = std::move(container);
    // The gallery library is read while the window comes up, so the show tab finds the photos there.
    app.container->read(galleryLibraryProvider);
    app.root = std::make_unique<RootApp>(*app.container);
    app.root->show(PlatformServices::instance().appWindow());
    co_return true;
}

void shutDownApp() {
    RunningApp& app = runningApp();
    // The root was built on the container, so it has to go first.
    app.root.reset();
    app.container.reset();
}
