/*
 * Runs timers on real time plus an offset that a test can enlarge. Each timer enters itself in the
 * clock's list and keeps its due time beside a real QTimer; a skip walks the due times, fires what
 * has come due and then shortens the real waits of the rest.
 */
#include "lab/SteppableClock.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <optional>

class SteppableTimer : public ClockTimer {
public:
    SteppableTimer(SteppableClock& clock, QObject* parent)
        : ClockTimer(parent)
        , clock_(&clock) {
        clock.timers_.push_back(this);
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &SteppableTimer::fire);
    }
    ~SteppableTimer() override {
        if (clock_)
            std::erase(clock_->timers_, this);
    }

    void start(std::chrono::milliseconds delay) override {
        due_ = clock_->monotonicNow() + std::max(delay, std::chrono::milliseconds(0));
        timer_.start(std::max(delay, std::chrono::milliseconds(0)));
    }
    void stop() override {
        due_.reset();
        timer_.stop();
    }
    bool isActive() const override { return due_.has_value(); }

    void fire() {
        // Cleared before the signal so that a slot may start the timer again. Stopping the real
        // timer keeps a skipped one from firing a second time.
        due_.reset();
        timer_.stop();
        emit timeout();
    }
    // After a skip: the real timer waits only for what is left.
    void rearm() {
        if (due_)
            timer_.start(std::max(*due_ - clock_->monotonicNow(), std::chrono::milliseconds(0)));
    }

    std::optional<std::chrono::milliseconds> due_;
    SteppableClock* clock_;

private:
    QTimer timer_;
};

SteppableClock::SteppableClock() = default;

SteppableClock::~SteppableClock() {
    // Timers may outlive the clock; with a null pointer their destructors leave the vanished list
    // alone.
    for (SteppableTimer* timer : timers_)
        timer->clock_ = nullptr;
}

std::unique_ptr<ClockTimer> SteppableClock::createTimer(QObject* parent) {
    return std::make_unique<SteppableTimer>(*this, parent);
}

void SteppableClock::skip(std::chrono::milliseconds step) {
    const std::chrono::milliseconds target = monotonicNow() + step;
    // The search starts afresh after every firing, since slots may start, stop or destroy timers.
    // With a skip of 5000 ms, a timer due at 1000 that restarts itself for 3000 fires at about
    // 1000 and 4000.
    while (true) {
        SteppableTimer* next = nullptr;
        for (SteppableTimer* timer : timers_) {
            if (timer->due_ && *timer->due_ <= target && (!next || *timer->due_ < *next->due_))
                next = timer;
        }
        if (!next)
            break;
        // Real time keeps running during the skip, so the due time may already have passed; the
        // clamp keeps the clock from going back.
        offset_ += std::max(*next->due_ - monotonicNow(), std::chrono::milliseconds(0));
        next->fire();
    }
    offset_ += std::max(target - monotonicNow(), std::chrono::milliseconds(0));
    for (SteppableTimer* timer : std::vector<SteppableTimer*>(timers_))
        timer->rearm();
}
