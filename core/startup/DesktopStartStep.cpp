#include "core/logging/Logger.h"
#include "core/platform/AppWindow.h"
#include "core/platform/PlatformServices.h"
#include "core/startup/StartApp.h"
#include "core/startup/StartupStepFunctions.h"

QCoro::Task<bool> desktopStartStep(std::shared_ptr<PersistenceService> store, QStringList arguments) {
    Q_UNUSED(store);
    Logger(QStringLiteral("Init")).info(QStringLiteral("Single-instance check not active"));
    AppWindow* window = PlatformServices::instance().appWindow();
    if (window && !isStartedAtLogin(arguments))
        window->showWindow();
    co_return true;
}
