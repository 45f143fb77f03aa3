#pragma once

#include <QEventLoop>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

// Runs a nested event loop until the task ends and hands back its value, or rethrows its failure.
// (QCoro's own waitFor never returns when the task throws.)
namespace test {

namespace detail {

template <class T>
QCoro::Task<> settle(QCoro::Task<T> task, QEventLoop* loop, bool* done, std::optional<T>* value,
                     std::exception_ptr* failure) {
    try {
        value->emplace(co_await std::move(task));
    } catch (...) {
        *failure = std::current_exception();
    }
    *done = true;
    loop->quit();
}

inline QCoro::Task<> settleVoid(QCoro::Task<> task, QEventLoop* loop, bool* done,
                                std::exception_ptr* failure) {
    try {
        co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
    *done = true;
    loop->quit();
}

} // namespace detail

template <class T> T waitFor(QCoro::Task<T> task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        detail::settleVoid(std::move(task), &loop, &done, &failure);
        if (!done)
            loop.exec();
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::optional<T> value;
        detail::settle(std::move(task), &loop, &done, &value, &failure);
        if (!done)
            loop.exec();
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*value);
    }
}

} // namespace test
