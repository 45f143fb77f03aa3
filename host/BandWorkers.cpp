/*
 * Shares one failure slot and one flag between the workers: the first exception is stored, the
 * flag tells the others, and the caller rethrows after the threads have joined. A count of zero or
 * less runs nothing.
 */
#include "host/BandWorkers.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

void runBandWorkers(int count,
                    const std::function<void(int worker, const std::function<bool()>& othersFailed)>& work) {
    std::atomic<bool> failed = false;
    std::mutex mutex;
    std::exception_ptr failure;
    const std::function<bool()> othersFailed = [&] { return failed.load(std::memory_order_relaxed); };
    const auto run = [&](int worker) {
        try {
            work(worker, othersFailed);
        } catch (...) {
            // Caught here because an exception leaving a thread's function would terminate the
            // program; the lock lets just the first one be kept.
            const std::lock_guard lock(mutex);
            if (!failure)
                failure = std::current_exception();
            failed = true;
        }
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(static_cast<size_t>(count > 1 ? count - 1 : 0));
        for (int worker = 1; worker < count; ++worker)
            threads.emplace_back(run, worker);
        if (count > 0)
            run(0);
        // The threads end here, before what they use goes.
    }
    if (failure)
        std::rethrow_exception(failure);
}
