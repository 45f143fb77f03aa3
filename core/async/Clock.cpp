#include "core/async/Clock.h"

#include <qcoro/qcorosignal.h>

QCoro::Task<> Clock::sleep(std::chrono::milliseconds delay) {
    std::unique_ptr<ClockTimer> timer = createTimer();
    timer->start(delay);
    co_await qCoro(timer.get(), &ClockTimer::timeout);
}
