#include "core/logging/Logger.h"
#include "core/platform/AppWindow.h"
#include "core/platform/PlatformServices.h"
#include "core/startup/StartApp.h"
#include "core/startup/StartupStepFunctions.h"
#include "core/window/MainWindowSetup.h"
#include "core/window/QWindowFrame.h"
#include "core/window/QtScreenLayout.h"
#include "core/window/WindowProviders.h"

QCoro::Task<bool> desktopStartStep(std::shared_ptr<PersistenceService> store, QStringList arguments) {
    Logger(QStringLiteral("Init")).info(QStringLiteral("Single-instance check not active"));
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
    co_return true;
}
