/*
 * Hands QML the labels of the show views, each getter looking its text up in the current catalog
 * at the moment of the call. No text is stored here, so the object itself holds nothing that could
 * go stale. All properties share one notify signal, which the constructor ties to the locale
 * settings.
 */
#include "ui/show/ShowViewTexts.h"

#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"

ShowViewTexts::ShowViewTexts(QObject* parent)
    : QObject(parent) {
    // Signal to signal: one catalog change makes the bound properties read their getters again.
    // Without it the views would keep the words they read first.
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, &ShowViewTexts::changed);
}

QString ShowViewTexts::nearbyDevices() const {
    return currentTexts().devices().nearby();
}

QString ShowViewTexts::filterDevices() const {
    return currentTexts().devices().filter();
}

QString ShowViewTexts::showMore() const {
    return currentTexts().common().showMore();
}

QString ShowViewTexts::showLess() const {
    return currentTexts().common().showLess();
}

QString ShowViewTexts::filteredHint() const {
    return currentTexts().devices().filteredHint();
}

QString ShowViewTexts::needHelp() const {
    return currentTexts().about().needHelp();
}

QString ShowViewTexts::gridView() const {
    return currentTexts().gallery().gridView();
}

QString ShowViewTexts::listView() const {
    return currentTexts().gallery().listView();
}

QString ShowViewTexts::add() const {
    return currentTexts().common().add();
}

QString ShowViewTexts::clear() const {
    return currentTexts().common().clear();
}

// The catalog's method carries a trailing underscore because delete is a C++ keyword.
QString ShowViewTexts::remove() const {
    return currentTexts().common().delete_();
}

QString ShowViewTexts::close() const {
    return currentTexts().common().close();
}

QString ShowViewTexts::closePreview() const {
    return currentTexts().preview().close();
}

QString ShowViewTexts::menu() const {
    return currentTexts().home().menu();
}

QString ShowViewTexts::fileInfo() const {
    return currentTexts().preview().fileInfo();
}

QString ShowViewTexts::previous() const {
    return currentTexts().common().previous();
}

QString ShowViewTexts::next() const {
    return currentTexts().common().next();
}
