/*
 * Passes catalog texts to QML without caching them: each getter asks the catalog that is current
 * at that moment, and a catalog change is forwarded as changed, upon which the bindings call the
 * getters again.
 */
#include "ui/settings/AboutViewTexts.h"

#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"

AboutViewTexts::AboutViewTexts(QObject* parent)
    : QObject(parent) {
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, &AboutViewTexts::changed);
}

QString AboutViewTexts::description() const {
    return currentTexts().about().description();
}

QString AboutViewTexts::licenses() const {
    return currentTexts().about().licenses();
}

QString AboutViewTexts::termsOfUse() const {
    return currentTexts().about().termsOfUse();
}

QString AboutViewTexts::privacyPolicy() const {
    return currentTexts().about().privacyPolicy();
}

QString AboutViewTexts::showMore() const {
    return currentTexts().common().showMore();
}

QString AboutViewTexts::showLess() const {
    return currentTexts().common().showLess();
}
