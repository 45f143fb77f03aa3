/*
 * Checks how the task pool limits, orders and cancels its work, with a fake clock in place of real
 * time. Each probe notes its id as it starts, sleeps for its own duration, then returns the id or
 * throws, so advancing the clock decides which tasks finish. A drain coroutine runs alongside and
 * collects the results until the pool reports its end.
 */
#include "core/async/TaskPool.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

struct Probe {
    FakeClock* clock;
    std::vector<int>* started;
    int id;
    std::chrono::milliseconds duration;
    bool fails = false;
};

QCoro::Task<int> runProbe(Probe probe) {
    probe.started->push_back(probe.id);
    co_await probe.clock->sleep(probe.duration);
    if (probe.fails)
        throw std::runtime_error("unreachable");
    co_return probe.id;
}

std::vector<TaskPool<int>::Task> probes(std::vector<Probe> list) {
    std::vector<TaskPool<int>::Task> tasks;
    for (const Probe& probe : list)
        tasks.push_back([probe] { return runProbe(probe); });
    return tasks;
}

// Drains the stream into `results`, then marks `ended`.
QCoro::Task<> drain(std::shared_ptr<TaskPool<int>> pool, std::vector<int>* results, bool* ended) {
    while (std::optional<int> value = co_await pool->next())
        results->push_back(*value);
    *ended = true;
}

TEST(TaskPool, runsAtMostTheCapInListOrderAndStreamsResultsAsTheyFinish) {
    FakeClock clock;
    std::vector<int> started;
    std::vector<Probe> list;
    for (int id = 1; id <= 10; ++id)
        list.push_back({&clock, &started, id, id == 2 ? 10ms : 100ms});
    list[6].fails = true; // task 7
    auto pool = TaskPool<int>::start(4, probes(list));
    std::vector<int> results;
    bool ended = false;
    drain(pool, &results, &ended);
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3, 4}));
    clock.advance(10ms);
    EXPECT_EQ(results, (std::vector<int>{2}));
    // Task 2 finishes at 10 ms and frees one of the four places, which task 5 takes at once.
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3, 4, 5}));
    clock.advance(1s);
    EXPECT_TRUE(ended);
    // Task 7 throws, so nine of ten results arrive: a failure costs its own result and does not
    // end the stream.
    EXPECT_EQ(results.size(), 9u);
    EXPECT_EQ(std::count(results.begin(), results.end(), 7), 0);
    EXPECT_EQ(pool->runningCount(), 0);
}

TEST(TaskPool, cancelDropsRunningResultsAndEndsWhenTheFirstRunningTaskFinishes) {
    FakeClock clock;
    std::vector<int> started;
    auto pool = TaskPool<int>::start(
        2, probes({{&clock, &started, 1, 50ms}, {&clock, &started, 2, 80ms}, {&clock, &started, 3, 10ms}}));
    std::vector<int> results;
    bool ended = false;
    drain(pool, &results, &ended);
    pool->cancel();
    EXPECT_FALSE(ended);
    // Task 1 finishes at 50 ms and that ends the stream, though task 2 sleeps until 80 ms. Neither
    // result is delivered, and task 3 never starts.
    clock.advance(50ms);
    EXPECT_TRUE(ended);
    clock.advance(1s);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(started, (std::vector<int>{1, 2}));
}

TEST(TaskPool, anEmptyPoolOrACancelWithNothingRunningEndsAtOnce) {
    auto empty = TaskPool<int>::start(4, {});
    std::vector<int> results;
    bool ended = false;
    drain(empty, &results, &ended);
    EXPECT_TRUE(ended);

    FakeClock clock;
    std::vector<int> started;
    auto finished = TaskPool<int>::start(1, probes({{&clock, &started, 1, 5ms}}));
    // The only task is done before the cancel, so there is nothing left to wait for.
    clock.advance(5ms);
    finished->cancel();
    EXPECT_TRUE(finished->isClosed());
}

} // namespace
