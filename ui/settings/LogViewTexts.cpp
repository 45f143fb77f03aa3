/*
 * Looks up each text in the current catalog at every read and keeps no copy, so passing the
 * catalog's change signal on as `changed` is enough for bindings to read the new language.
 */
#include "ui/settings/LogViewTexts.h"

#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"

LogViewTexts::LogViewTexts(QObject* parent)
    : QObject(parent) {
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, &LogViewTexts::changed);
}

QString LogViewTexts::title() const {
    return currentTexts().log().title();
}

QString LogViewTexts::copy() const {
    return currentTexts().common().copy();
}

QString LogViewTexts::clear() const {
    return currentTexts().common().clear();
}

QString LogViewTexts::reset() const {
    return currentTexts().common().reset();
}

QString LogViewTexts::empty() const {
    return currentTexts().common().empty();
}

QString LogViewTexts::systemInfo() const {
    return currentTexts().log().systemInfo();
}
