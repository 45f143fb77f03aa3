#include "core/startup/StartupStepFunctions.h"
#include "core/startup/StartupSteps.h"

StartupSteps defaultStartupSteps() {
    StartupSteps steps;
    steps.initializeSettingsStore = &initializeSettingsStoreStep;
    steps.registerPluralRules = &registerPluralRulesStep;
    steps.desktopStart = &desktopStartStep;
    steps.setImageCacheLimit = &setImageCacheLimitStep;
    return steps;
}
