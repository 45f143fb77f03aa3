#pragma once

#include "core/async/SystemClock.h"

#include <chrono>
#include <vector>

// Real time that a test can also jump forward: `skip` moves both clocks ahead at once, and every timer
// that falls due on the way fires, in order of its due time. Lets a peer in the lab live through the
// heartbeat's minutes in a moment while its sockets and daemons run in real time.
class SteppableClock : public Clock {
public:
    SteppableClock();
    ~SteppableClock() override;

    std::chrono::system_clock::time_point wallNow() const override { return system_.wallNow() + offset_; }
    std::chrono::milliseconds monotonicNow() const override { return system_.monotonicNow() + offset_; }
    std::unique_ptr<ClockTimer> createTimer(QObject* parent = nullptr) override;

    void skip(std::chrono::milliseconds step);

private:
    friend class SteppableTimer;

    SystemClock system_;
    std::chrono::milliseconds offset_{0};
    std::vector<class SteppableTimer*> timers_;
};
