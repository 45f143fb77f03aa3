/*
 * Hands each language request to the registry behind localeSettings() and returns its task
 * unchanged, so a failed load reaches whoever awaits the call here.
 */
#include "i18n/AppUiLanguage.h"

#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"

QCoro::Task<> AppUiLanguage::setLocaleFromTag(QString tag) {
    return localeSettings().selectLocaleByTag(std::move(tag));
}

QCoro::Task<> AppUiLanguage::setLocale(AppLocale locale) {
    return localeSettings().selectLocale(locale);
}

QCoro::Task<> AppUiLanguage::useDeviceLocale() {
    return localeSettings().followSystemLanguage();
}

QString AppUiLanguage::appDisplayName() const {
    return currentTexts().app().name();
}
