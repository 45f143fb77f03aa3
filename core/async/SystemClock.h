#pragma once

#include "core/async/Clock.h"

class SystemClock : public Clock {
public:
    std::chrono::system_clock::time_point wallNow() const override;
    // CLOCK_BOOTTIME: keeps counting while the computer sleeps, so ages survive a suspend.
    std::chrono::milliseconds monotonicNow() const override;
    std::unique_ptr<ClockTimer> createTimer(QObject* parent = nullptr) override;
};
