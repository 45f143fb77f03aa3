#include "core/async/Clock.h"

#include "core/async/Completion.h"

QCoro::Task<> Clock::sleep(std::chrono::milliseconds delay) {
    std::unique_ptr<ClockTimer> timer = createTimer();
    // Resumed straight from the timer's signal rather than through a queued event, so that a fake clock
    // stepping through several due times sees each sleeper wake at its own time.
    Completion fired;
    QObject::connect(timer.get(), &ClockTimer::timeout, timer.get(), [&fired] { fired.complete(); });
    timer->start(delay);
    co_await fired.wait();
}
