#include "core/async/FinishesWithin.h"

#include "core/async/Completion.h"

#include <exception>

namespace {

struct Race {
    Completion settled;
    bool finished = false;
    std::exception_ptr failure;
};

// Owns its share of the race, so a late finish after the bound writes into state that still exists.
QCoro::Task<> settleRace(QCoro::Task<> work, std::shared_ptr<Race> race) {
    try {
        co_await std::move(work);
        if (!race->settled.isDone())
            race->finished = true;
    } catch (...) {
        if (!race->settled.isDone())
            race->failure = std::current_exception();
    }
    race->settled.complete();
}

} // namespace

QCoro::Task<bool> finishesWithin(std::shared_ptr<Clock> clock, std::chrono::milliseconds bound,
                                 QCoro::Task<> work) {
    const auto race = std::make_shared<Race>();
    const std::unique_ptr<ClockTimer> timer = clock->createTimer();
    QObject::connect(timer.get(), &ClockTimer::timeout, timer.get(), [race] { race->settled.complete(); });
    timer->start(bound);
    // It catches everything itself, so the dropped task can run on past the bound.
    settleRace(std::move(work), race);
    co_await race->settled.wait();
    timer->stop();
    if (race->failure)
        std::rethrow_exception(race->failure);
    co_return race->finished;
}
