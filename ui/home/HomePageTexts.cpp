/*
 * Looks each text up in the current catalog on every call and keeps no copies. One changed signal,
 * passed on from the locale settings, is therefore enough for bindings to read all the texts again
 * in the new language.
 */
#include "ui/home/HomePageTexts.h"

#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"

HomePageTexts::HomePageTexts(QObject* parent)
    : QObject(parent) {
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, &HomePageTexts::changed);
}

QString HomePageTexts::navigationBar() const {
    return currentTexts().home().navigationBar();
}

QString HomePageTexts::settings() const {
    return currentTexts().home().settingsTab();
}

QString HomePageTexts::error() const {
    return currentTexts().common().error();
}

QString HomePageTexts::quickOptions() const {
    return currentTexts().settings().quickOptions();
}

QString HomePageTexts::fullscreen() const {
    return currentTexts().slideshow().fullscreen();
}

QString HomePageTexts::autoplay() const {
    return currentTexts().slideshow().autoplay();
}

QString HomePageTexts::saveToRecent() const {
    return currentTexts().settings().saveToRecent();
}
