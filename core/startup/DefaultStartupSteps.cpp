#include "core/logging/Logger.h"
#include "core/platform/AppWindow.h"
#include "core/platform/PlatformServices.h"
#include "core/startup/StartApp.h"
#include "core/startup/StartupSteps.h"

#include <QPixmapCache>

StartupSteps defaultStartupSteps() {
    StartupSteps steps;
    steps.initializeSettingsStore = []() -> QCoro::Task<std::shared_ptr<PersistenceService>> {
        Logger(QStringLiteral("Init")).info(QStringLiteral("Settings store not active"));
        co_return std::shared_ptr<PersistenceService>();
    };
    steps.registerPluralRules = []() -> QCoro::Task<> {
        Logger(QStringLiteral("Init")).info(QStringLiteral("Plural rules not active"));
        co_return;
    };
    steps.desktopStart = [](std::shared_ptr<PersistenceService>, QStringList arguments) -> QCoro::Task<bool> {
        Logger(QStringLiteral("Init")).info(QStringLiteral("Single-instance check not active"));
        AppWindow* window = PlatformServices::instance().appWindow();
        if (window && !isStartedAtLogin(arguments))
            window->showWindow();
        co_return true;
    };
    // QPixmapCache counts in KiB.
    steps.setImageCacheLimit = [](qint64 bytes) { QPixmapCache::setCacheLimit(static_cast<int>(bytes / 1024)); };
    return steps;
}
