#include "core/async/Coalescer.h"

#include <limits>
#include <stdexcept>

Coalescer::Coalescer(std::function<QCoro::Task<>()> pass)
    : pass_(std::move(pass)) {}

Coalescer::~Coalescer() {
    pending_->alive = false;
}

QCoro::Task<> Coalescer::request() {
    const std::uint64_t generation = ++requested_;
    Waiter waiter{generation, std::make_shared<Completion>(), std::make_shared<std::exception_ptr>()};
    pending_->waiters.push_back(waiter);
    if (!running_)
        runLoop();
    co_await waiter.done->wait();
    if (*waiter.failure)
        std::rethrow_exception(*waiter.failure);
}

QCoro::Task<> Coalescer::runLoop() {
    running_ = true;
    const std::shared_ptr<Pending> pending = pending_;
    while (started_ < requested_) {
        const std::uint64_t serving = requested_;
        started_ = serving;
        ++passesStarted_;
        std::exception_ptr failure;
        try {
            co_await pass_();
        } catch (...) {
            failure = std::current_exception();
        }
        // Once its owner is gone nothing of it may be read, and no retry starts.
        if (pending->alive && failure && requested_ > started_)
            continue;
        settle(*pending, serving, failure);
        // Its owner may be gone, even through a waiter it just served. No pass follows then, so the later
        // requests fail now instead of waiting for ever.
        if (!pending->alive) {
            settle(
                *pending, std::numeric_limits<std::uint64_t>::max(),
                std::make_exception_ptr(std::runtime_error("Ended before a pass could serve the request")));
            co_return;
        }
    }
    running_ = false;
}

void Coalescer::settle(Pending& pending, std::uint64_t upTo, const std::exception_ptr& failure) {
    std::vector<Waiter> served;
    std::vector<Waiter> remaining;
    for (auto& waiter : pending.waiters)
        (waiter.generation <= upTo ? served : remaining).push_back(waiter);
    pending.waiters = std::move(remaining);
    for (auto& waiter : served) {
        *waiter.failure = failure;
        waiter.done->complete();
    }
}
