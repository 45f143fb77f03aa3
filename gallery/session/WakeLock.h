#pragma once

#include <qcoro/qcorotask.h>

// Keeps the screen awake while a session shows. A desktop without the service only loses that: callers
// log a failure and go on.
class WakeLock {
public:
    virtual ~WakeLock() = default;

    // Throw when the desktop refuses; turning on twice, or off while off, does nothing.
    virtual QCoro::Task<> turnOn() = 0;
    virtual QCoro::Task<> turnOff() = 0;
};
