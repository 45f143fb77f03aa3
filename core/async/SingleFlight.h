#pragma once

#include "core/async/Completion.h"

#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <variant>

// Keeps an operation from running twice at once: a run() while one is under way does not start the
// work again but waits for the running one and shares its result or its failure.
template <class T> class SingleFlight {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct Flight {
        Completion done;
        std::optional<Stored> value;
        std::exception_ptr failure;
    };

public:
    bool isRunning() const { return static_cast<bool>(current_); }

    template <class Work> QCoro::Task<T> run(Work work) {
        if (current_) {
            std::shared_ptr<Flight> joined = current_;
            co_await joined->done.wait();
            if (joined->failure)
                std::rethrow_exception(joined->failure);
            if constexpr (!std::is_void_v<T>) {
                // A copy: QCoro moves from the lvalue a co_return names, and the flight's value is shared.
                T shared = *joined->value;
                co_return shared;
            } else {
                co_return;
            }
        }
        auto flight = std::make_shared<Flight>();
        current_ = flight;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await work();
                flight->value.emplace();
            } else {
                flight->value.emplace(co_await work());
            }
        } catch (...) {
            flight->failure = std::current_exception();
        }
        current_.reset();
        flight->done.complete();
        if (flight->failure)
            std::rethrow_exception(flight->failure);
        if constexpr (!std::is_void_v<T>)
            co_return std::move(*flight->value);
    }

private:
    std::shared_ptr<Flight> current_;
};
