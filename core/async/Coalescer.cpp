#include "core/async/Coalescer.h"

Coalescer::Coalescer(std::function<QCoro::Task<>()> pass)
    : pass_(std::move(pass)) {}

Coalescer::~Coalescer() {
    *alive_ = false;
}

QCoro::Task<> Coalescer::request() {
    const std::uint64_t generation = ++requested_;
    Waiter waiter{generation, std::make_shared<Completion>(), std::make_shared<std::exception_ptr>()};
    waiters_.push_back(waiter);
    if (!running_)
        runLoop();
    co_await waiter.done->wait();
    if (*waiter.failure)
        std::rethrow_exception(*waiter.failure);
}

QCoro::Task<> Coalescer::runLoop() {
    running_ = true;
    std::shared_ptr<bool> alive = alive_;
    while (started_ < requested_) {
        started_ = requested_;
        ++passesStarted_;
        std::exception_ptr failure;
        try {
            co_await pass_();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!*alive)
            co_return;
        if (failure && requested_ > started_)
            continue;
        settle(started_, failure);
        // A waiter it served may have let go of what owns this.
        if (!*alive)
            co_return;
    }
    running_ = false;
}

void Coalescer::settle(std::uint64_t upTo, const std::exception_ptr& failure) {
    std::vector<Waiter> served;
    std::vector<Waiter> remaining;
    for (auto& waiter : waiters_)
        (waiter.generation <= upTo ? served : remaining).push_back(waiter);
    waiters_ = std::move(remaining);
    for (auto& waiter : served) {
        *waiter.failure = failure;
        waiter.done->complete();
    }
}
