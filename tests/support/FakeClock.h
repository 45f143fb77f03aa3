#pragma once

#include "core/async/Clock.h"

#include <chrono>
#include <optional>
#include <vector>

// A clock that stands still until a test advances it; its timers fire in order of their due time.
class FakeClock : public Clock {
public:
    explicit FakeClock(std::chrono::system_clock::time_point wallStart =
                           std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000)));
    ~FakeClock() override;

    std::chrono::system_clock::time_point wallNow() const override { return wallStart_ + elapsed_; }
    std::chrono::milliseconds monotonicNow() const override { return elapsed_; }
    std::unique_ptr<ClockTimer> createTimer(QObject* parent = nullptr) override;

    // Moves time forward, firing every timer that falls due on the way, each at its own time.
    void advance(std::chrono::milliseconds step);
    int activeTimerCount() const;
    // How long until the first active timer falls due; none while no timer runs.
    std::optional<std::chrono::milliseconds> untilNextDue() const;

private:
    friend class FakeClockTimer;

    std::chrono::system_clock::time_point wallStart_;
    std::chrono::milliseconds elapsed_{0};
    std::vector<class FakeClockTimer*> timers_;
};
