/*
 * Opens the settings store for start-up, handing the language over; a failure there reaches
 * whoever awaits this step.
 */
#include "core/settings/PersistenceService.h"
#include "core/startup/StartupStepFunctions.h"

QCoro::Task<std::shared_ptr<PersistenceService>>
initializeSettingsStoreStep(std::shared_ptr<UiLanguage> language) {
    QCoro::Task<std::shared_ptr<PersistenceService>> initializing =
        PersistenceService::initialize(std::move(language));
    co_return co_await std::move(initializing);
}
