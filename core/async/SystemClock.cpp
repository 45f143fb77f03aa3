/*
 * Backs Clock with the operating system's clocks and wraps a QTimer as the ClockTimer, passing its
 * timeout on as the wrapper's own signal.
 */
#include "core/async/SystemClock.h"

#include <QTimer>
#include <ctime>

namespace {

class QtClockTimer : public ClockTimer {
public:
    explicit QtClockTimer(QObject* parent)
        : ClockTimer(parent) {
        timer_.setSingleShot(true);
        // Qt's default coarse timers may miss the delay by up to 5 percent.
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &ClockTimer::timeout);
    }

    void start(std::chrono::milliseconds delay) override { timer_.start(delay); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

} // namespace

std::chrono::system_clock::time_point SystemClock::wallNow() const {
    return std::chrono::system_clock::now();
}

std::chrono::milliseconds SystemClock::monotonicNow() const {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Widened before multiplying, so a 32-bit tv_sec cannot overflow; the rest is cut to whole
    // milliseconds: 2 s and 345678901 ns give 2345.
    return std::chrono::milliseconds(static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
}

std::unique_ptr<ClockTimer> SystemClock::createTimer(QObject* parent) {
    return std::make_unique<QtClockTimer>(parent);
}
