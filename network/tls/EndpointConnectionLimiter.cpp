/*
 * Hands out connection slots per endpoint and parks callers beyond the limit in a first-in,
 * first-out queue. A parked acquire ends in one of three ways: release grants it a slot, its
 * cancellation removes it, or close refuses it. All three complete the same Waiter, and its
 * granted flag tells the resumed coroutine which result to return.
 */
#include "network/tls/EndpointConnectionLimiter.h"

#include <algorithm>

EndpointConnectionLimiter::EndpointConnectionLimiter(int perEndpoint)
    : perEndpoint_(perEndpoint) {}

EndpointConnectionLimiter::~EndpointConnectionLimiter() {
    close();
}

QCoro::Task<bool> EndpointConnectionLimiter::acquire(QString endpoint,
                                                     std::shared_ptr<HttpCancellation> cancellation) {
    // A token cancelled earlier does not emit again, so a waiter queued for it would miss the
    // signal.
    if (closed_ || (cancellation && cancellation->isCancelled()))
        co_return false;
    Endpoint& entry = endpoints_[endpoint];
    // The queue must be empty too, or a newcomer could overtake those already waiting.
    if (entry.inUse < perEndpoint_ && entry.waiting.empty()) {
        ++entry.inUse;
        co_return true;
    }
    auto waiter = std::make_shared<Waiter>();
    entry.waiting.push_back(waiter);
    QMetaObject::Connection onCancel;
    if (cancellation) {
        std::weak_ptr<Waiter> weakWaiter = waiter;
        onCancel =
            QObject::connect(cancellation.get(), &HttpCancellation::cancelled, [this, endpoint, weakWaiter] {
                const std::shared_ptr<Waiter> cancelled = weakWaiter.lock();
                if (!cancelled || cancelled->done.isDone())
                    return;
                // Leaves the queue before completing, so that a later release cannot spend its
                // slot on a cancelled waiter.
                if (const auto found = endpoints_.find(endpoint); found != endpoints_.end())
                    std::erase(found->waiting, cancelled);
                cancelled->done.complete();
            });
    }
    co_await waiter->done.wait();
    QObject::disconnect(onCancel);
    // Reads only the waiter, which this coroutine co-owns, since the limiter may be gone by now.
    co_return waiter->granted;
}

void EndpointConnectionLimiter::release(const QString& endpoint) {
    const auto found = endpoints_.find(endpoint);
    if (found == endpoints_.end())
        return;
    found->inUse = std::max(0, found->inUse - 1);
    if (closed_ || found->waiting.empty()) {
        if (found->inUse == 0 && found->waiting.empty())
            endpoints_.erase(found);
        return;
    }
    // The slot passes straight to the first waiter; it resumes now, so nothing here is touched after.
    std::shared_ptr<Waiter> next = found->waiting.front();
    found->waiting.pop_front();
    // The count ends where it began: with a limit of 2, a release takes it from 2 to 1 and the
    // handover back to 2.
    ++found->inUse;
    next->granted = true;
    next->done.complete();
}

void EndpointConnectionLimiter::close() {
    if (closed_)
        return;
    closed_ = true;
    // Collected first and completed last, because a resumed coroutine may call back in and change
    // endpoints_ during the loop.
    std::vector<std::shared_ptr<Waiter>> refused;
    for (Endpoint& entry : endpoints_) {
        refused.insert(refused.end(), entry.waiting.begin(), entry.waiting.end());
        entry.waiting.clear();
    }
    for (const std::shared_ptr<Waiter>& waiter : refused)
        waiter->done.complete();
}

int EndpointConnectionLimiter::inUse(const QString& endpoint) const {
    const auto found = endpoints_.constFind(endpoint);
    return found == endpoints_.constEnd() ? 0 : found->inUse;
}

int EndpointConnectionLimiter::waiting(const QString& endpoint) const {
    const auto found = endpoints_.constFind(endpoint);
    return found == endpoints_.constEnd() ? 0 : static_cast<int>(found->waiting.size());
}
