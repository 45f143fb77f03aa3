#pragma once

#include "core/async/Clock.h"
#include "core/async/Completion.h"
#include "core/async/Lifetime.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// Results of availability checks for the album views: every view that asks while a check runs shares
// it, and its result is kept until 60 s after the check started. Counted from the start, a view that asks
// once a minute has each album checked once a minute however long a check takes; counted from the end,
// every other minute's asking would still find the last result valid. At most 256 results, the oldest
// asked for first to go; a failed check is not kept.
template <class T> class AvailabilityCache {
public:
    static constexpr std::chrono::milliseconds validity{60'000};
    static constexpr qsizetype limit = 256;

    explicit AvailabilityCache(std::shared_ptr<Clock> clock)
        : clock_(std::move(clock)) {}

    QCoro::Task<T> lookup(const QString& key, std::function<QCoro::Task<T>()> compute) {
        std::shared_ptr<Check> check = current(key);
        if (!check) {
            check = std::make_shared<Check>();
            checks_.insert(key, check);
            order_.push_back(key);
            while (static_cast<qsizetype>(order_.size()) > limit) {
                checks_.remove(order_.front());
                order_.pop_front();
            }
            const std::chrono::milliseconds started = clock_->monotonicNow();
            run(key, check, started, compute());
        }
        co_await check->done.wait();
        if (check->failure)
            std::rethrow_exception(check->failure);
        T value = *check->value;
        co_return value;
    }

    void clear() {
        checks_.clear();
        order_.clear();
    }

private:
    struct Check {
        Completion done;
        std::optional<T> value;
        std::exception_ptr failure;
        std::optional<std::chrono::milliseconds> expiry;
    };

    // A check still running or still valid, now the most recently asked for.
    std::shared_ptr<Check> current(const QString& key) {
        const std::shared_ptr<Check> check = checks_.value(key);
        if (!check)
            return nullptr;
        std::erase(order_, key);
        if (check->expiry && *check->expiry <= clock_->monotonicNow()) {
            checks_.remove(key);
            return nullptr;
        }
        order_.push_back(key);
        return check;
    }

    QCoro::Task<> run(QString key, std::shared_ptr<Check> check, std::chrono::milliseconds started,
                      QCoro::Task<T> computing) {
        const Lifetime::Guard alive = lifetime_.guard();
        try {
            check->value.emplace(co_await std::move(computing));
            check->expiry = started + validity;
        } catch (...) {
            check->failure = std::current_exception();
            if (alive.alive() && checks_.value(key) == check) {
                checks_.remove(key);
                std::erase(order_, key);
            }
        }
        check->done.complete();
    }

    std::shared_ptr<Clock> clock_;
    QHash<QString, std::shared_ptr<Check>> checks_;
    std::deque<QString> order_;
    Lifetime lifetime_;
};
