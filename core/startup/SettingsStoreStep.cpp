#include "core/logging/Logger.h"
#include "core/startup/StartupStepFunctions.h"

QCoro::Task<std::shared_ptr<PersistenceService>> initializeSettingsStoreStep() {
    Logger(QStringLiteral("Init")).info(QStringLiteral("Settings store not active"));
    co_return std::shared_ptr<PersistenceService>();
}
