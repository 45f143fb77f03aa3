#include "core/startup/StartupStepFunctions.h"
#include "i18n/GenericPluralRules.h"
#include "i18n/LocaleSettings.h"

// A failure here is not caught: it ends the start-up.
QCoro::Task<> registerPluralRulesStep() {
    co_await installGenericPluralRules(localeSettings());
}
