/*
 * Looks up each label in the current catalog at the moment it is asked for and stores no text. A
 * language change therefore needs only the changed signal, after which the bindings call the
 * getters again and receive the new language. The labels come from several groups of the catalog,
 * not just the settings group, so a wording edited in a shared group also changes wherever else
 * that group's text is used.
 */
#include "ui/settings/SettingsViewTexts.h"

#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"

SettingsViewTexts::SettingsViewTexts(QObject* parent)
    : QObject(parent) {
    // The catalog's signal is forwarded directly to changed. Without this connection, labels
    // already on screen would keep the old language, because QML reads a bound property again only
    // when it is notified.
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, &SettingsViewTexts::changed);
}

// The title is taken from the home group, where it is the text of the settings tab, so both places
// share one wording.
QString SettingsViewTexts::title() const {
    return currentTexts().home().settingsTab();
}

QString SettingsViewTexts::slideshowSection() const {
    return currentTexts().settings().slideshowSection();
}

// This label and the other slideshow options down to autoplay come from the slideshow group; only
// the section's heading belongs to the settings group.
QString SettingsViewTexts::interval() const {
    return currentTexts().slideshow().interval();
}

QString SettingsViewTexts::transition() const {
    return currentTexts().slideshow().transition();
}

QString SettingsViewTexts::loop() const {
    return currentTexts().slideshow().loop();
}

QString SettingsViewTexts::shuffle() const {
    return currentTexts().slideshow().shuffle();
}

QString SettingsViewTexts::fullscreen() const {
    return currentTexts().slideshow().fullscreen();
}

QString SettingsViewTexts::autoplay() const {
    return currentTexts().slideshow().autoplay();
}

// The heading of this section reuses the text of the home page's recent tab.
QString SettingsViewTexts::recentSection() const {
    return currentTexts().home().recentTab();
}

QString SettingsViewTexts::saveToRecent() const {
    return currentTexts().settings().saveToRecent();
}

// recentLimitRequest uses the same catalog text as the title of the number dialog, so the row and
// the dialog it opens agree.
QString SettingsViewTexts::maxUnpinnedAlbums() const {
    return currentTexts().settings().maxUnpinnedAlbums();
}

// Unlike its neighbours, this text belongs to the recent group.
QString SettingsViewTexts::clearUnpinned() const {
    return currentTexts().recent().clearUnpinned();
}

QString SettingsViewTexts::networkSection() const {
    return currentTexts().settings().networkSection();
}

// This is the label of the row; the name itself comes from SettingsTabController::deviceName.
QString SettingsViewTexts::deviceName() const {
    return currentTexts().devices().deviceName();
}

// The row carries the title text of the network group, although the method is named after what the
// row covers.
QString SettingsViewTexts::portAndDiscovery() const {
    return currentTexts().network().title();
}

QString SettingsViewTexts::hideUnpaired() const {
    return currentTexts().settings().hideUnpaired();
}

QString SettingsViewTexts::blockUnpaired() const {
    return currentTexts().settings().blockUnpaired();
}

QString SettingsViewTexts::networkLog() const {
    return currentTexts().settings().networkLog();
}

QString SettingsViewTexts::colorsSection() const {
    return currentTexts().settings().colorsSection();
}

QString SettingsViewTexts::language() const {
    return currentTexts().settings().language();
}

QString SettingsViewTexts::theme() const {
    return currentTexts().settings().theme();
}

// The three theme texts match the modes "light", "system" and "dark" that
// SettingsTabController::selectThemeMode accepts, but they are translated and must not be passed
// to it as names.
QString SettingsViewTexts::themeLight() const {
    return currentTexts().settings().themeLight();
}

QString SettingsViewTexts::themeSystem() const {
    return currentTexts().settings().themeSystem();
}

QString SettingsViewTexts::themeDark() const {
    return currentTexts().settings().themeDark();
}

QString SettingsViewTexts::accentColor() const {
    return currentTexts().settings().accentColor();
}

QString SettingsViewTexts::applicationSection() const {
    return currentTexts().settings().applicationSection();
}

QString SettingsViewTexts::autostart() const {
    return currentTexts().settings().autostart();
}

QString SettingsViewTexts::closeToTray() const {
    return currentTexts().settings().closeToTray();
}

QString SettingsViewTexts::showWelcome() const {
    return currentTexts().settings().showWelcome();
}

// The feedback and homepage labels are shared with the about group.
QString SettingsViewTexts::sendFeedback() const {
    return currentTexts().about().sendFeedback();
}

QString SettingsViewTexts::homepage() const {
    return currentTexts().about().homepage();
}

// From here to ipRangeHint the texts come from the network group, which also supplies
// portAndDiscovery.
QString SettingsViewTexts::portPlaceholder() const {
    return currentTexts().network().portPlaceholder();
}

QString SettingsViewTexts::portHint() const {
    return currentTexts().network().portHint();
}

QString SettingsViewTexts::multicast() const {
    return currentTexts().network().multicast();
}

QString SettingsViewTexts::multicastGroup() const {
    return currentTexts().network().multicastGroup();
}

QString SettingsViewTexts::multicastGroupHint() const {
    return currentTexts().network().multicastGroupHint();
}

QString SettingsViewTexts::mdns() const {
    return currentTexts().network().mdns();
}

QString SettingsViewTexts::fullScanHint() const {
    return currentTexts().network().fullScanHint();
}

QString SettingsViewTexts::fullScan() const {
    return currentTexts().network().fullScan();
}

QString SettingsViewTexts::ipRange() const {
    return currentTexts().network().ipRange();
}

QString SettingsViewTexts::ipRangeHint() const {
    return currentTexts().network().ipRangeHint();
}

QString SettingsViewTexts::palette() const {
    return currentTexts().settings().palette();
}

QString SettingsViewTexts::customColor() const {
    return currentTexts().settings().customColor();
}

QString SettingsViewTexts::dynamicColor() const {
    return currentTexts().settings().dynamicColor();
}

// The word comes from the common group and is not specific to the settings.
QString SettingsViewTexts::copy() const {
    return currentTexts().common().copy();
}

// SettingsTabController::languageText shows the same text while no locale is stored.
QString SettingsViewTexts::languageSystem() const {
    return currentTexts().settings().languageSystem();
}

QString SettingsViewTexts::editTranslation() const {
    return currentTexts().settings().editTranslation();
}
