/*
 * Collapses bursts of triggers into one action by restarting a single ClockTimer.
 */
#include "core/async/Debouncer.h"

Debouncer::Debouncer(Clock& clock, std::chrono::milliseconds delay, std::function<void()> action,
                     QObject* parent)
    : QObject(parent)
    , timer_(clock.createTimer())
    , delay_(delay)
    , action_(std::move(action)) {
    connect(timer_.get(), &ClockTimer::timeout, this, [this] { action_(); });
}

void Debouncer::trigger() {
    // Restarting drops the earlier due time: with a 300 ms delay, triggers at 0 and 200 act once,
    // at 500.
    timer_->start(delay_);
}

void Debouncer::cancel() {
    timer_->stop();
}

bool Debouncer::isPending() const {
    return timer_->isActive();
}
