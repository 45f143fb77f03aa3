#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/platform/AppWindow.h"
#include "core/platform/PlatformServices.h"
#include "core/startup/StartApp.h"
#include "core/startup/StartupStepFunctions.h"
#include "core/startup/StartupSteps.h"
#include "core/tray/TrayIconHost.h"
#include "core/window/MainWindowSetup.h"
#include "core/window/QWindowFrame.h"
#include "core/window/QtScreenLayout.h"
#include "core/window/WindowProviders.h"

namespace {

QCoro::Task<> initTrayGuarded(std::function<QCoro::Task<>()> initTray) {
    QString failure;
    try {
        co_await initTray();
        co_return;
    } catch (...) {
        failure = describeCurrentException();
    }
    Logger(QStringLiteral("Init")).warning(QStringLiteral("Initializing tray failed: ") + failure);
}

bool systemTrayAvailable() {
    const TrayIconHost* tray = PlatformServices::instance().trayIcon();
    return tray && tray->isSystemTrayAvailable();
}

} // namespace

QCoro::Task<bool> desktopStartStep(DesktopStartHooks hooks, std::shared_ptr<PersistenceService> store,
                                   QStringList arguments) {
    if (hooks.askRunningInstance && co_await hooks.askRunningInstance(store))
        co_return false;
    if (hooks.initTray)
        co_await initTrayGuarded(hooks.initTray);
    // The window exists since the host made it, and its chrome follows the desktop's own theme: the
    // window-management set-up and the window brightness have nothing to do here.
    AppWindow* window = PlatformServices::instance().appWindow();
    if (!window)
        co_return true;
    if (store && window->qtWindow()) {
        const WindowGeometryStore geometry(windowGeometryAccess(store), std::make_shared<QtScreenLayout>());
        QWindowFrame frame(*window->qtWindow());
        setUpMainWindow(geometry, frame);
    }
    if (!isStartedAtLogin(arguments))
        window->showWindow();
    else if (!systemTrayAvailable())
        // Without a notification area a hidden window could not be reached again.
        window->minimizeWindow();
    co_return true;
}
