#pragma once

#include "core/async/Clock.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

// Runs an action once the triggers have paused for `delay` on the given clock.
class Debouncer : public QObject {
    Q_OBJECT
public:
    Debouncer(Clock& clock, std::chrono::milliseconds delay, std::function<void()> action,
              QObject* parent = nullptr);

    void trigger();
    void cancel();
    bool isPending() const;

private:
    std::unique_ptr<ClockTimer> timer_;
    std::chrono::milliseconds delay_;
    std::function<void()> action_;
};
