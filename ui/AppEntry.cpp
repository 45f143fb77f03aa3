#include "ui/AppEntry.h"

#include "core/async/EventBoundary.h"
#include "core/platform/AppWindow.h"
#include "core/platform/Platform.h"
#include "core/platform/PlatformServices.h"
#include "core/startup/StartApp.h"
#include "core/tray/InitTray.h"
#include "core/window/WindowProviders.h"
#include "network/server/ServerService.h"
#include "ui/root/RootApp.h"

namespace {

struct RunningApp {
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<RootApp> root;
};

RunningApp& runningApp() {
    static RunningApp app;
    return app;
}

// The HTTPS server starts with the first frame, from the stored alias and port.
QCoro::Task<> startServer(std::shared_ptr<ServerService> server) {
    co_await server->startFromSettings();
}

} // namespace

QCoro::Task<bool> runApp(QStringList arguments) {
    DesktopStartHooks hooks;
    hooks.initTray = &initTray;
    std::unique_ptr<ProviderContainer> container =
        co_await startApp(std::move(arguments), defaultStartupSteps(std::move(hooks)));
    if (!container)
        co_return false;
    RunningApp& app = runningApp();
    app.container = std::move(container);
    app.root = std::make_unique<RootApp>(*app.container);
    if (AppWindow* window = PlatformServices::instance().appWindow()) {
        app.root->show(window);
        // From here on, moves and resizes of the window are kept in the settings.
        if (isDesktop() && window->qtWindow())
            app.container->read(rootWindowStateProvider);
    }
    runGuarded(startServer(app.container->read(serverProvider)), Logger(QStringLiteral("Server")),
               QStringLiteral("Could not start the server"));
    co_return true;
}

void shutDownApp() {
    RunningApp& app = runningApp();
    app.root.reset();
    app.container.reset();
}
