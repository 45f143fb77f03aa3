#include "core/settings/PersistenceService.h"
#include "core/startup/StartupStepFunctions.h"

QCoro::Task<std::shared_ptr<PersistenceService>> initializeSettingsStoreStep() {
    co_return co_await PersistenceService::initialize();
}
