#pragma once

#include <coroutine>
#include <vector>

// A one-time event that coroutines can co_await; complete() resumes every waiter in order, at once.
// Hold it in a shared_ptr whenever a waiter may outlive the code that completes it.
class Completion {
public:
    bool isDone() const { return done_; }

    void complete() {
        if (done_)
            return;
        done_ = true;
        std::vector<std::coroutine_handle<>> waiters;
        waiters.swap(waiters_);
        for (auto waiter : waiters)
            waiter.resume();
    }

    auto wait() {
        struct Awaiter {
            Completion& completion;
            bool await_ready() const noexcept { return completion.done_; }
            void await_suspend(std::coroutine_handle<> waiter) { completion.waiters_.push_back(waiter); }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }

private:
    bool done_ = false;
    std::vector<std::coroutine_handle<>> waiters_;
};
