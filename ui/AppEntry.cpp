#include "ui/AppEntry.h"

#include "core/async/EventBoundary.h"
#include "core/platform/AppWindow.h"
#include "core/platform/Platform.h"
#include "core/platform/PlatformServices.h"
#include "core/startup/StartApp.h"
#include "core/window/WindowProviders.h"
#include "ui/root/FirstFrameServices.h"
#include "ui/root/NetworkChangeRestarts.h"

#include <QUrl>

namespace {

std::unique_ptr<ProviderContainer>& appContainer() {
    static std::unique_ptr<ProviderContainer> container;
    return container;
}

} // namespace

QCoro::Task<bool> runApp(QStringList arguments) {
    std::unique_ptr<ProviderContainer> container =
        co_await startApp(std::move(arguments), defaultStartupSteps());
    if (!container)
        co_return false;
    appContainer() = std::move(container);
    if (AppWindow* window = PlatformServices::instance().appWindow()) {
        window->setRootView(QUrl(QStringLiteral("qrc:/vistrela/ui/qml/RootView.qml")));
        // From here on, moves and resizes of the window are kept in the settings.
        if (isDesktop() && window->qtWindow())
            appContainer()->read(rootWindowStateProvider);
    }
    // Discovery follows the network from now on; the services start with the first frame.
    appContainer()->read(networkChangeRestartsProvider);
    runGuarded(startFirstFrameServices(*appContainer()), Logger(QStringLiteral("Init")),
               QStringLiteral("Starting the services failed"));
    co_return true;
}

void shutDownApp() {
    appContainer().reset();
}
