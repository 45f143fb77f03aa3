#pragma once

#include "core/async/Completion.h"

#include <exception>
#include <memory>
#include <qcoro/qcorotask.h>
#include <type_traits>

// Runs work one piece after another, in the order run() was called; a failure of one piece reaches its
// own caller and does not stop the pieces behind it. The chain must outlive the work it runs.
class SerialChain {
public:
    template <class Work, class Result = std::invoke_result_t<Work&>> Result run(Work work) {
        std::shared_ptr<Completion> previous = tail_;
        auto mine = std::make_shared<Completion>();
        tail_ = mine;
        if (previous)
            co_await previous->wait();
        std::exception_ptr failure;
        if constexpr (std::is_void_v<typename Result::value_type>) {
            try {
                co_await work();
            } catch (...) {
                failure = std::current_exception();
            }
            finish(mine);
            if (failure)
                std::rethrow_exception(failure);
        } else {
            std::optional<typename Result::value_type> value;
            try {
                value.emplace(co_await work());
            } catch (...) {
                failure = std::current_exception();
            }
            finish(mine);
            if (failure)
                std::rethrow_exception(failure);
            co_return std::move(*value);
        }
    }

    // Whether no piece is waiting or running.
    bool isIdle() const { return !tail_ || tail_->isDone(); }

private:
    void finish(const std::shared_ptr<Completion>& mine) {
        if (tail_ == mine)
            tail_.reset();
        mine->complete();
    }

    std::shared_ptr<Completion> tail_;
};
