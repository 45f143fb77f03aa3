/*
 * Rebuilds one catalog at a time; locales finished before a failure keep the generic rule.
 */
#include "i18n/GenericPluralRules.h"

#include "i18n/LocaleSettings.h"

QCoro::Task<> installGenericPluralRules(LocaleSettings& settings) {
    for (const AppLocale locale : genericPluralRuleLocales)
        co_await settings.installPluralRule(locale, &genericPluralRule);
}
