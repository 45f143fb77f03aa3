/*
 * Looks each text up in the current catalog at every read and keeps no copy, so passing the locale
 * settings' catalogChanged on as changed is enough for bound views to read the new language.
 */
#include "ui/kit/KitTexts.h"

#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"

KitTexts::KitTexts(QObject* parent)
    : QObject(parent) {
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, &KitTexts::changed);
}

QString KitTexts::close() const {
    return currentTexts().common().close();
}

QString KitTexts::ok() const {
    return currentTexts().common().ok();
}

QString KitTexts::cancel() const {
    return currentTexts().common().cancel();
}

QString KitTexts::refresh() const {
    return currentTexts().common().refresh();
}
