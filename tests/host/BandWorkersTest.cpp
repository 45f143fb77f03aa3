/*
 * Checks that a run hands each worker its index, with worker 0 on the caller's thread, and that
 * one worker's exception reaches the caller after the others have stopped. Workers learn of a
 * failure by polling the function they are given.
 */
#include "host/BandWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

TEST(BandWorkers, runsEachWorkerOnceTheFirstOnTheCallingThread) {
    std::mutex mutex;
    std::map<int, std::thread::id> threads;
    runBandWorkers(3, [&](int worker, const std::function<bool()>& othersFailed) {
        EXPECT_FALSE(othersFailed());
        // The workers insert from different threads, so the map needs the lock; the reads after
        // the call go without it, relying on the workers having ended.
        const std::lock_guard lock(mutex);
        threads.emplace(worker, std::this_thread::get_id());
    });
    ASSERT_EQ(threads.size(), 3u);
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    EXPECT_NE(threads[1], std::this_thread::get_id());
    EXPECT_NE(threads[2], std::this_thread::get_id());
}

TEST(BandWorkers, aFailureStopsTheOthersAndIsRethrownOnceAllHaveEnded) {
    // The one on the calling thread and one on a thread of its own.
    for (const int failing : {0, 2}) {
        std::atomic<int> stopped = 0;
        std::atomic<int> ended = 0;
        const auto work = [&](int worker, const std::function<bool()>& othersFailed) {
            if (worker == failing)
                throw std::runtime_error("band " + std::to_string(worker));
            // Steps on until told, or until far longer than the failure takes to arrive.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Without the deadline, a failure signal that never arrived would hang the test; with
            // it, `stopped` falls short instead.
            while (!othersFailed() && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::yield();
            stopped += othersFailed() ? 1 : 0;
            ++ended;
        };
        try {
            runBandWorkers(3, work);
            ADD_FAILURE() << "no failure rethrown";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "band " + std::to_string(failing));
        }
        // Read straight after the catch with no waiting, so 2 means that both other workers had
        // ended before the rethrow.
        EXPECT_EQ(ended, 2) << "failing " << failing;
        EXPECT_EQ(stopped, 2) << "failing " << failing;
    }
}

} // namespace
