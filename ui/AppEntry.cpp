#include "ui/AppEntry.h"

#include "core/async/EventBoundary.h"
#include "core/platform/AppWindow.h"
#include "core/platform/Platform.h"
#include "core/platform/PlatformServices.h"
#include "core/startup/StartApp.h"
#include "core/window/WindowProviders.h"
#include "network/instance/RunningInstanceProbe.h"
#include "network/server/ServerService.h"

#include <QUrl>

namespace {

std::unique_ptr<ProviderContainer>& appContainer() {
    static std::unique_ptr<ProviderContainer> container;
    return container;
}

// The HTTPS server starts with the first frame, from the stored alias and port.
QCoro::Task<> startServer(std::shared_ptr<ServerService> server) {
    co_await server->startFromSettings();
}

} // namespace

QCoro::Task<bool> runApp(QStringList arguments) {
    std::unique_ptr<ProviderContainer> container = co_await startApp(
        std::move(arguments),
        defaultStartupSteps(DesktopStartHooks{[](std::shared_ptr<PersistenceService> store) {
                                                  return askRunningInstanceToShow(std::move(store));
                                              },
                                              {}}));
    if (!container)
        co_return false;
    appContainer() = std::move(container);
    if (AppWindow* window = PlatformServices::instance().appWindow()) {
        window->setRootView(QUrl(QStringLiteral("qrc:/vistrela/ui/qml/RootView.qml")));
        // From here on, moves and resizes of the window are kept in the settings.
        if (isDesktop() && window->qtWindow())
            appContainer()->read(rootWindowStateProvider);
    }
    runGuarded(startServer(appContainer()->read(serverProvider)), Logger(QStringLiteral("Server")),
               QStringLiteral("Could not start the server"));
    co_return true;
}

void shutDownApp() {
    appContainer().reset();
}
