/*
 * Answers each QML text property from the current catalog at the moment it is read. Nothing is
 * cached here, so after a catalog change the single changed signal is enough to make bindings
 * fetch the new wording. The texts come from three groups of the catalog: devices, common and
 * remote.
 */
#include "ui/devices/DevicesTabTexts.h"

#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"

DevicesTabTexts::DevicesTabTexts(QObject* parent)
    : QObject(parent) {
    // Signal connected to signal: the catalog's change is passed straight on, and the connection
    // ends with this object.
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, &DevicesTabTexts::changed);
}

QString DevicesTabTexts::seenAs() const {
    return currentTexts().devices().seenAs();
}

QString DevicesTabTexts::editName() const {
    return currentTexts().devices().editName();
}

QString DevicesTabTexts::noPaired() const {
    return currentTexts().devices().noPaired();
}

QString DevicesTabTexts::deleteLabel() const {
    // The catalog's method needs its trailing underscore because the bare word is a C++ keyword.
    return currentTexts().common().delete_();
}

QString DevicesTabTexts::addDevice() const {
    return currentTexts().devices().add();
}

QString DevicesTabTexts::noUnpaired() const {
    return currentTexts().devices().noUnpaired();
}

QString DevicesTabTexts::lookUp() const {
    return currentTexts().devices().lookUp();
}

QString DevicesTabTexts::addressHint() const {
    return currentTexts().devices().addressHint();
}

QString DevicesTabTexts::failedToConnect() const {
    // Taken from the remote group, so a change of wording there shows here too.
    return currentTexts().remote().failedToConnect();
}

QString DevicesTabTexts::submit() const {
    return currentTexts().common().submit();
}

QString DevicesTabTexts::done() const {
    return currentTexts().common().done();
}

QString DevicesTabTexts::permissions() const {
    return currentTexts().devices().permissions();
}

QString DevicesTabTexts::allowStart() const {
    return currentTexts().devices().allowStart();
}

QString DevicesTabTexts::allowStartHint() const {
    return currentTexts().devices().allowStartHint();
}

QString DevicesTabTexts::allowControl() const {
    return currentTexts().devices().allowControl();
}

QString DevicesTabTexts::allowControlHint() const {
    return currentTexts().devices().allowControlHint();
}

QString DevicesTabTexts::hide() const {
    return currentTexts().devices().hide();
}

QString DevicesTabTexts::advanced() const {
    return currentTexts().devices().advanced();
}
