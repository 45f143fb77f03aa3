/*
 * Binds the start-up steps to the program's own functions. The language and hooks are captured by
 * value, so the returned steps stay usable after this call ends.
 */
#include "core/startup/StartupStepFunctions.h"
#include "core/startup/StartupSteps.h"

StartupSteps defaultStartupSteps(std::shared_ptr<UiLanguage> language, DesktopStartHooks hooks) {
    StartupSteps steps;
    steps.initializeSettingsStore = [language] { return initializeSettingsStoreStep(language); };
    steps.registerPluralRules = &registerPluralRulesStep;
    steps.desktopStart = [hooks](std::shared_ptr<PersistenceService> store, QStringList arguments) {
        return desktopStartStep(hooks, std::move(store), std::move(arguments));
    };
    steps.setImageCacheLimit = &setImageCacheLimitStep;
    return steps;
}
