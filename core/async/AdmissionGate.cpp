#include "core/async/AdmissionGate.h"

#include <QTimer>
#include <algorithm>
#include <utility>

AdmissionGate::AdmissionGate(int capacity, int queueLimit)
    : state_(std::make_shared<State>()) {
    state_->capacity = std::max(1, capacity);
    state_->queueLimit = std::max(0, queueLimit);
}

AdmissionGate::~AdmissionGate() {
    state_->closed = true;
    for (std::shared_ptr<Waiter>& waiter : std::exchange(state_->waiting, {}))
        wake(std::move(waiter), false);
}

QCoro::Task<bool> AdmissionGate::enter(std::shared_ptr<State> state) {
    if (state->closed)
        co_return false;
    if (state->running < state->capacity) {
        ++state->running;
        co_return true;
    }
    if (static_cast<int>(state->waiting.size()) >= state->queueLimit)
        co_return false;
    auto waiter = std::make_shared<Waiter>();
    state->waiting.push_back(waiter);
    co_await waiter->turn.wait();
    co_return waiter->admitted;
}

void AdmissionGate::release(State& state) {
    --state.running;
    if (state.closed || state.waiting.empty())
        return;
    // The place passes to the first waiter at once, so that nobody arriving meanwhile takes it.
    ++state.running;
    std::shared_ptr<Waiter> next = std::move(state.waiting.front());
    state.waiting.pop_front();
    wake(std::move(next), true);
}

void AdmissionGate::wake(std::shared_ptr<Waiter> waiter, bool admitted) {
    waiter->admitted = admitted;
    // Not from inside the release: that runs where the previous work ends, often in a destructor.
    QTimer::singleShot(0, [waiter] { waiter->turn.complete(); });
}
