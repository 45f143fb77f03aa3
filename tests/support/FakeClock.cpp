/*
 * Simulates time as an offset that moves only in advance(). Each timer enters itself in the
 * clock's list and holds its due time as an absolute offset, or none while stopped. The clock and
 * its timers point at each other, so each destructor unhooks itself from the other side and either
 * may go first.
 */
#include "support/FakeClock.h"

#include <algorithm>
#include <optional>

class FakeClockTimer : public ClockTimer {
public:
    FakeClockTimer(FakeClock& clock, QObject* parent)
        : ClockTimer(parent)
        , clock_(&clock) {
        clock.timers_.push_back(this);
    }

    ~FakeClockTimer() override {
        if (clock_)
            std::erase(clock_->timers_, this);
    }

    void start(std::chrono::milliseconds delay) override {
        // A negative delay counts as zero, so a due time never lies before the present.
        due_ = clock_->elapsed_ + std::max(delay, std::chrono::milliseconds(0));
    }
    void stop() override { due_.reset(); }
    bool isActive() const override { return due_.has_value(); }

    std::optional<std::chrono::milliseconds> due_;
    FakeClock* clock_;
};

FakeClock::FakeClock(std::chrono::system_clock::time_point wallStart)
    : wallStart_(wallStart) {}

FakeClock::~FakeClock() {
    for (FakeClockTimer* timer : timers_)
        timer->clock_ = nullptr;
}

std::unique_ptr<ClockTimer> FakeClock::createTimer(QObject* parent) {
    return std::make_unique<FakeClockTimer>(*this, parent);
}

void FakeClock::advance(std::chrono::milliseconds step) {
    const std::chrono::milliseconds target = elapsed_ + step;
    while (true) {
        FakeClockTimer* next = nullptr;
        for (FakeClockTimer* timer : timers_) {
            // The strict comparison lets the timer created first win when two are due at the same
            // moment.
            if (timer->due_ && *timer->due_ <= target && (!next || *timer->due_ < *next->due_))
                next = timer;
        }
        if (!next)
            break;
        // Time moves and the timer is disarmed before the signal, so a handler sees the due time
        // as now and may start the timer again. The list is searched afresh each round: a 30 ms
        // timer restarted by its handler fires at 30, 60 and 90 during advance(100), which then
        // ends at 100.
        elapsed_ = *next->due_;
        next->due_.reset();
        emit next->timeout();
    }
    elapsed_ = target;
}

int FakeClock::activeTimerCount() const {
    return static_cast<int>(
        std::count_if(timers_.begin(), timers_.end(), [](auto* t) { return t->isActive(); }));
}

std::optional<std::chrono::milliseconds> FakeClock::untilNextDue() const {
    std::optional<std::chrono::milliseconds> next;
    for (const FakeClockTimer* timer : timers_) {
        if (timer->due_ && (!next || *timer->due_ - elapsed_ < *next))
            next = *timer->due_ - elapsed_;
    }
    return next;
}
