/*
 * Shortcuts to the one registry that localeSettings() creates on first use. Nothing is cached
 * here, so two calls can answer from different catalogs when the language changes in between.
 */
#include "i18n/CurrentTexts.h"

#include "i18n/LocaleSettings.h"

TextCatalog currentTexts() {
    return localeSettings().currentTexts();
}

AppLocale currentLocale() {
    return localeSettings().currentLocale();
}

QCoro::Task<> ensureTextCatalog(AppLocale locale) {
    return localeSettings().ensureTextCatalog(locale);
}

QCoro::Task<> loadAllTextCatalogs() {
    return localeSettings().loadAllTextCatalogs();
}

QCoro::Task<> installPluralRule(AppLocale locale, PluralRule rule) {
    return localeSettings().installPluralRule(locale, rule);
}

QString localeNativeName(AppLocale locale) {
    return localeSettings().localeNativeName(locale);
}
