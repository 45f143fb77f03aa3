#include "core/startup/StartupStepFunctions.h"
#include "core/startup/StartupSteps.h"

StartupSteps defaultStartupSteps(DesktopStartHooks hooks) {
    StartupSteps steps;
    steps.initializeSettingsStore = &initializeSettingsStoreStep;
    steps.registerPluralRules = &registerPluralRulesStep;
    steps.desktopStart = [hooks](std::shared_ptr<PersistenceService> store, QStringList arguments) {
        return desktopStartStep(hooks, std::move(store), std::move(arguments));
    };
    steps.setImageCacheLimit = &setImageCacheLimitStep;
    return steps;
}
