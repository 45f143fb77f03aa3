#pragma once

#include "core/async/Completion.h"

#include <deque>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// Runs work that others can set off at any rate with a cap on how much runs at once: at most `capacity`
// at a time, at most `queueLimit` more waiting their turn in arrival order, and whatever finds the queue
// full is turned away at once, as if it had found nothing. A waiter starts on the turn of the event loop
// after a place came free.
//
//   AdmissionGate gate(16, 64);
//   std::optional<Device> device = co_await gate.run<Device>([=] { return probe(ip, port); });
//
// A gate that goes turns its waiters away; work already running finishes.
class AdmissionGate {
public:
    AdmissionGate(int capacity, int queueLimit);
    ~AdmissionGate();

    AdmissionGate(const AdmissionGate&) = delete;
    AdmissionGate& operator=(const AdmissionGate&) = delete;

    // The work's result, or none when it was turned away. `work` gives a QCoro::Task<std::optional<T>>.
    template <class T, class Work> QCoro::Task<std::optional<T>> run(Work work) {
        const std::shared_ptr<State> state = state_;
        QCoro::Task<bool> entering = enter(state);
        if (!co_await std::move(entering))
            co_return std::nullopt;
        const Place place(state);
        // Admitted, and the gate went before this turn came: its owner, whom the work may use, is gone.
        if (state->closed)
            co_return std::nullopt;
        QCoro::Task<std::optional<T>> running = work();
        std::optional<T> result = co_await std::move(running);
        co_return result;
    }

    int runningCount() const { return state_->running; }
    int waitingCount() const { return static_cast<int>(state_->waiting.size()); }

private:
    struct Waiter {
        Completion turn;
        bool admitted = false;
    };
    struct State {
        int capacity = 1;
        int queueLimit = 0;
        int running = 0;
        bool closed = false;
        std::deque<std::shared_ptr<Waiter>> waiting;
    };
    // One running piece of work; its place goes to the next waiter when it ends, however it ends.
    class Place {
    public:
        explicit Place(std::shared_ptr<State> state)
            : state_(std::move(state)) {}
        ~Place() { release(*state_); }
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;

    private:
        std::shared_ptr<State> state_;
    };

    static QCoro::Task<bool> enter(std::shared_ptr<State> state);
    static void release(State& state);
    static void wake(std::shared_ptr<Waiter> waiter, bool admitted);

    std::shared_ptr<State> state_;
};
