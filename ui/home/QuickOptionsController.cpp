#include "ui/home/QuickOptionsController.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/settings/SettingsNotifier.h"

namespace {

void storeQuickOption(QCoro::Task<> storing) {
    runGuarded(std::move(storing), Logger(QStringLiteral("ShowTab")),
               QStringLiteral("Could not store the option"));
}

} // namespace

QuickOptionsController::QuickOptionsController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies))
    , shown_(read()) {
    connect(dependencies_.settings.get(), &Notifier::changed, this, [this] {
        const Values now = read();
        if (now == shown_)
            return;
        shown_ = now;
        emit changed();
    });
}

QuickOptionsController::Values QuickOptionsController::read() const {
    const SettingsState& settings = dependencies_.settings->state();
    return {settings.slideshowFullscreen, settings.slideshowAutoplay, settings.saveToRecent};
}

bool QuickOptionsController::fullscreen() const {
    return shown_.fullscreen;
}

bool QuickOptionsController::autoplay() const {
    return shown_.autoplay;
}

bool QuickOptionsController::saveToRecent() const {
    return shown_.saveToRecent;
}

void QuickOptionsController::setFullscreen(bool on) {
    storeQuickOption(dependencies_.settings->set<&SettingsState::slideshowFullscreen>(on));
}

void QuickOptionsController::setAutoplay(bool on) {
    storeQuickOption(dependencies_.settings->set<&SettingsState::slideshowAutoplay>(on));
}

void QuickOptionsController::setSaveToRecent(bool on) {
    storeQuickOption(dependencies_.settings->set<&SettingsState::saveToRecent>(on));
}
