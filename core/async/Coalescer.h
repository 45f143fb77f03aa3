#pragma once

#include "core/async/Completion.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

// Folds repeated triggers of one pass: at most one pass runs at a time, and every request made while a
// pass runs is served by exactly one further pass. A request completes when a pass that started after it
// ends. A failed pass is retried silently when newer requests came meanwhile; otherwise its failure
// reaches every request it was serving. Destroyed during a pass, it starts no further pass: once the
// running one ends, the requests it served get its outcome and the later ones fail.
class Coalescer {
public:
    explicit Coalescer(std::function<QCoro::Task<>()> pass);
    ~Coalescer();

    QCoro::Task<> request();

    bool isRunning() const { return running_; }
    std::uint64_t passesStarted() const { return passesStarted_; }

private:
    struct Waiter {
        std::uint64_t generation;
        std::shared_ptr<Completion> done;
        std::shared_ptr<std::exception_ptr> failure;
    };
    // What the pass loop still answers for after the coalescer is gone.
    struct Pending {
        bool alive = true;
        std::vector<Waiter> waiters;
    };

    QCoro::Task<> runLoop();
    static void settle(Pending& pending, std::uint64_t upTo, const std::exception_ptr& failure);

    std::function<QCoro::Task<>()> pass_;
    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
    bool running_ = false;
    std::uint64_t requested_ = 0;
    std::uint64_t started_ = 0;
    std::uint64_t passesStarted_ = 0;
};
