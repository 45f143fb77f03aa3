#pragma once

#include "core/async/Completion.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// Runs asynchronous tasks with a cap on how many run at once, starting them in list order, and streams
// each result as soon as its task finishes. A failing task yields no result; the stream ends after the
// last task, at once for an empty list, and after cancel() as soon as no task is running any more.
//
//   auto pool = TaskPool<Device>::start(8, std::move(probes));
//   while (std::optional<Device> device = co_await pool->next())
//       ...;
template <class T> class TaskPool : public std::enable_shared_from_this<TaskPool<T>> {
public:
    using Task = std::function<QCoro::Task<T>()>;

    static std::shared_ptr<TaskPool> start(int concurrency, std::vector<Task> tasks) {
        std::shared_ptr<TaskPool> pool(new TaskPool(concurrency, std::move(tasks)));
        if (pool->queue_.empty())
            pool->closeOnce();
        else
            pool->pump();
        return pool;
    }

    // The next result in finishing order, or none once the stream has ended.
    QCoro::Task<std::optional<T>> next() {
        std::shared_ptr<TaskPool> self = this->shared_from_this();
        while (self->results_.empty() && !self->closed_) {
            std::shared_ptr<Completion> wake = self->wake_;
            co_await wake->wait();
        }
        if (self->results_.empty())
            co_return std::nullopt;
        T value = std::move(self->results_.front());
        self->results_.pop_front();
        co_return value;
    }

    // Stops taking tasks; the results of tasks still running are dropped.
    void cancel() {
        cancelled_ = true;
        queue_.clear();
        if (running_ == 0)
            closeOnce();
    }

    bool isClosed() const { return closed_; }
    int runningCount() const { return running_; }

private:
    TaskPool(int concurrency, std::vector<Task> tasks)
        : concurrency_(std::max(1, concurrency))
        , queue_(std::make_move_iterator(tasks.begin()), std::make_move_iterator(tasks.end())) {}

    void pump() {
        while (!cancelled_ && !closed_ && !queue_.empty() && running_ < concurrency_) {
            ++running_;
            runWorker(this->shared_from_this());
        }
    }

    static QCoro::Task<> runWorker(std::shared_ptr<TaskPool> self) {
        while (!self->queue_.empty() && !self->cancelled_) {
            Task task = std::move(self->queue_.front());
            self->queue_.pop_front();
            std::optional<T> result;
            try {
                result.emplace(co_await task());
            } catch (...) {
                // A failed task is skipped; the worker takes the next one.
            }
            if (self->cancelled_ || self->closed_)
                break;
            if (result)
                self->publish(std::move(*result));
        }
        --self->running_;
        if (self->cancelled_ || self->running_ == 0)
            self->closeOnce();
    }

    void publish(T value) {
        results_.push_back(std::move(value));
        signalWaiters();
    }

    void closeOnce() {
        if (closed_)
            return;
        closed_ = true;
        signalWaiters();
    }

    void signalWaiters() {
        std::shared_ptr<Completion> wake = std::move(wake_);
        wake_ = std::make_shared<Completion>();
        wake->complete();
    }

    int concurrency_;
    int running_ = 0;
    bool cancelled_ = false;
    bool closed_ = false;
    std::deque<Task> queue_;
    std::deque<T> results_;
    std::shared_ptr<Completion> wake_ = std::make_shared<Completion>();
};
