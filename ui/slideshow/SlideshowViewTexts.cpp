/*
 * Hands the slideshow's views their words in the current language. Each getter asks the current
 * catalog again and stores nothing, so a text read after a language change is already the new one.
 * The constructor passes the catalog's change on as this object's own signal, which tells the
 * views when to read again.
 */
#include "ui/slideshow/SlideshowViewTexts.h"

#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"

SlideshowViewTexts::SlideshowViewTexts(QObject* parent)
    : QObject(parent) {
    // Signal is joined to signal, with no slot between. Qt drops the connection when this object
    // is destroyed, so the locale settings may outlive it.
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, &SlideshowViewTexts::changed);
}

QString SlideshowViewTexts::previous() const {
    return currentTexts().common().previous();
}

QString SlideshowViewTexts::next() const {
    return currentTexts().common().next();
}

QString SlideshowViewTexts::retry() const {
    return currentTexts().common().retry();
}

QString SlideshowViewTexts::set() const {
    return currentTexts().common().set();
}

QString SlideshowViewTexts::decrease() const {
    return currentTexts().common().decrease();
}

QString SlideshowViewTexts::increase() const {
    return currentTexts().common().increase();
}

QString SlideshowViewTexts::close() const {
    return currentTexts().common().close();
}

QString SlideshowViewTexts::play() const {
    return currentTexts().slideshow().play();
}

QString SlideshowViewTexts::pause() const {
    return currentTexts().slideshow().pause();
}

QString SlideshowViewTexts::interval() const {
    return currentTexts().slideshow().interval();
}

QString SlideshowViewTexts::transition() const {
    return currentTexts().slideshow().transition();
}

QString SlideshowViewTexts::loop() const {
    return currentTexts().slideshow().loop();
}

QString SlideshowViewTexts::shuffle() const {
    return currentTexts().slideshow().shuffle();
}

QString SlideshowViewTexts::shuffleUnsupported() const {
    return currentTexts().slideshow().shuffleUnsupported();
}

QString SlideshowViewTexts::fullscreen() const {
    return currentTexts().slideshow().fullscreen();
}

QString SlideshowViewTexts::endQuestion() const {
    return currentTexts().slideshow().endQuestion();
}

// The same entry that SlideshowPlayerController::endQuestionMessage() returns; a change of its
// wording shows in both places.
QString SlideshowViewTexts::endLocalText() const {
    return currentTexts().slideshow().endLocalText();
}

QString SlideshowViewTexts::endRemoteText() const {
    return currentTexts().slideshow().endRemoteText();
}

// Also the text that the player's loadingText() falls back to when there is no error.
QString SlideshowViewTexts::preparing() const {
    return currentTexts().show().preparing();
}

QString SlideshowViewTexts::connected() const {
    return currentTexts().remote().connected();
}

QString SlideshowViewTexts::reconnecting() const {
    return currentTexts().remote().reconnecting();
}

QString SlideshowViewTexts::controlDisabled() const {
    return currentTexts().remote().controlDisabled();
}

// The number goes into the catalog call instead of being joined on here, which leaves its place in
// the sentence to each language.
QString SlideshowViewTexts::intervalSeconds(int seconds) const {
    return currentTexts().slideshow().intervalSeconds(seconds);
}

QString SlideshowViewTexts::secondsUnit(int seconds) const {
    return currentTexts().common().secondsUnit(seconds);
}
