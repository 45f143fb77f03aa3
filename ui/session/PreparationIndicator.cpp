/*
 * Shows a running preparation only after a delay, with one timer. follow() starts it for a new
 * session and stops it when preparing ends; its timeout turns the indicator on.
 */
#include "ui/session/PreparationIndicator.h"

#include "core/async/Clock.h"

PreparationIndicator::PreparationIndicator(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , timer_(dependencies.clock->createTimer()) {
    connect(timer_.get(), &ClockTimer::timeout, this, [this] {
        if (sessionId_ && preparing_)
            setVisible(true);
    });
}

PreparationIndicator::~PreparationIndicator() = default;

void PreparationIndicator::follow(const std::optional<QString>& sessionId, bool preparing) {
    preparing_ = sessionId && preparing;
    if (!preparing_) {
        timer_->stop();
        sessionId_.reset();
        setVisible(false);
        return;
    }
    // Repeated updates of one session leave the timer alone: restarted every 100 ms, it would
    // never reach its 500 ms.
    if (sessionId_ == sessionId)
        return;
    sessionId_ = sessionId;
    setVisible(false);
    timer_->start(delay);
}

void PreparationIndicator::setVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    emit visibleChanged();
}
