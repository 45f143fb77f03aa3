#pragma once

#include "core/async/ClockTimer.h"

#include <QObject>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

// Wall time for stored and shown timestamps; monotonic time (suspend included) for every age, interval
// and time-out. Timers come from here too.
class Clock {
public:
    virtual ~Clock() = default;

    virtual std::chrono::system_clock::time_point wallNow() const = 0;
    virtual std::chrono::milliseconds monotonicNow() const = 0;
    virtual std::unique_ptr<ClockTimer> createTimer(QObject* parent = nullptr) = 0;

    // Completes after `delay` on this clock.
    QCoro::Task<> sleep(std::chrono::milliseconds delay);
};
