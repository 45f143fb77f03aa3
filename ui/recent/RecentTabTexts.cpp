/*
 * Serves the tab's labels by looking each one up in the current catalog at the moment it is asked
 * for. No text is kept here, so a language switch needs no refresh of stored strings, only the
 * signal that makes bindings ask again.
 */
#include "ui/recent/RecentTabTexts.h"

#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"

RecentTabTexts::RecentTabTexts(QObject* parent)
    : QObject(parent) {
    // Signal chained to signal: the catalog's change goes straight out as changed. With this as
    // the receiver, Qt drops the connection when the object is destroyed.
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, &RecentTabTexts::changed);
}

QString RecentTabTexts::all() const {
    return currentTexts().common().all();
}

QString RecentTabTexts::albums() const {
    return currentTexts().gallery().albums();
}

QString RecentTabTexts::select() const {
    return currentTexts().common().select();
}

QString RecentTabTexts::empty() const {
    return currentTexts().recent().empty();
}

QString RecentTabTexts::cancel() const {
    return currentTexts().common().cancel();
}

QString RecentTabTexts::openInShow() const {
    return currentTexts().recent().openInShow();
}

QString RecentTabTexts::pin() const {
    return currentTexts().recent().pin();
}

QString RecentTabTexts::unpin() const {
    return currentTexts().recent().unpin();
}

// The catalog's name carries an underscore because delete is a C++ keyword.
QString RecentTabTexts::deleteLabel() const {
    return currentTexts().common().delete_();
}

QString RecentTabTexts::menu() const {
    return currentTexts().home().menu();
}

QString RecentTabTexts::selectAll() const {
    return currentTexts().recent().selectAll();
}

QString RecentTabTexts::invertSelection() const {
    return currentTexts().recent().invertSelection();
}

QString RecentTabTexts::rename() const {
    return currentTexts().recent().rename();
}

QString RecentTabTexts::removeUnavailable() const {
    return currentTexts().gallery().removeUnavailable();
}
