/*
 * Checks the devices the registry knows and records each result there, with at most one refresh at
 * a time. The public call decides whether to join a running refresh, wait for the heartbeat, skip
 * or start. A started refresh runs in a static coroutine that can outlast this object, and its
 * callers wait on a shared Completion that is signalled in either case.
 */
#include "network/scan/EndpointRefresh.h"

#include "core/async/Completion.h"
#include "core/async/TaskPool.h"
#include "network/registry/RecordWhileDiscoverable.h"

#include <QPointer>

EndpointRefresh::EndpointRefresh(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , registry_(std::move(dependencies.registry))
    , heartbeat_(std::move(dependencies.heartbeat))
    , sessionPeers_(std::move(dependencies.sessionPeers))
    , clock_(std::move(dependencies.clock))
    , concurrency_(dependencies.concurrency) {}

EndpointRefresh::~EndpointRefresh() = default;

QCoro::Task<> EndpointRefresh::refreshKnownEndpoints(bool force) {
    const Lifetime::Guard alive = lifetime_.guard();
    // A loop, because a wait for the heartbeat may end in a changed world: discovery may be hidden
    // or another caller may have started a refresh, so each condition is tested again.
    while (registry_->state().discoverable) {
        // A caller that joins returns when the running refresh ends, even if it asked for a forced
        // one. It is not told of a failure, which goes to the caller that started the refresh.
        if (std::shared_ptr<Completion> running = refreshFuture_) {
            co_await running->wait();
            co_return;
        }
        if (heartbeat_->isPassRunning()) {
            QCoro::Task<> pass = heartbeat_->waitForPass();
            co_await std::move(pass);
            if (!alive.alive())
                co_return;
            continue;
        }
        // With the last refresh ended at 100,000 ms, an unforced call at 115,000 returns at once
        // and one at 120,000 goes ahead.
        if (!force && lastRefreshAt_ && clock_->monotonicNow() - *lastRefreshAt_ < refreshGap)
            co_return;
        auto done = std::make_shared<Completion>();
        auto failure = std::make_shared<std::exception_ptr>();
        // Must be set before runOnce, which starts at once and may finish without waiting. Set
        // afterwards, it would stay behind and later calls would wait on a finished refresh.
        refreshFuture_ = done;
        runOnce(this, done, failure);
        // From here on only locals are used, so no lifetime check is needed after the wait.
        co_await done->wait();
        if (*failure)
            std::rethrow_exception(*failure);
        co_return;
    }
}

QCoro::Task<> EndpointRefresh::runOnce(QPointer<EndpointRefresh> self, std::shared_ptr<Completion> done,
                                       std::shared_ptr<std::exception_ptr> failure) {
    try {
        QCoro::Task<> refresh = self->refreshKnownEndpointsOnce();
        co_await std::move(refresh);
    } catch (...) {
        *failure = std::current_exception();
    }
    if (self) {
        // Failed refreshes are stamped too, so they also hold off the next unforced one.
        self->lastRefreshAt_ = self->clock_->monotonicNow();
        if (self->refreshFuture_ == done)
            self->refreshFuture_.reset();
    }
    // Comes after the reset, so that woken callers no longer find this refresh running, and
    // outside the check on self, so that they wake even when the object is gone.
    done->complete();
}

QCoro::Task<> EndpointRefresh::refreshKnownEndpointsOnce() {
    if (!registry_->state().discoverable)
        co_return;
    // Pruned before the list is taken, so that devices dropped as stale are not probed.
    heartbeat_->pruneStaleDevices();
    const QSet<QString> peers = sessionPeers_();
    QList<Device> list;
    for (const Device& device : registry_->state().devices) {
        if (!peers.contains(device.fingerprint))
            list.append(device);
    }
    if (list.isEmpty())
        co_return;
    std::vector<TaskPool<EndpointCheck>::Task> tasks;
    QPointer<Heartbeat> heartbeat(heartbeat_.get());
    for (const Device& device : list) {
        // Each task carries its own copy of the device and a weak pointer to the heartbeat, as it
        // may start after the registry has changed or the heartbeat has gone.
        tasks.push_back([heartbeat, device]() -> QCoro::Task<EndpointCheck> {
            if (!heartbeat)
                throw std::runtime_error("Heartbeat gone");
            return heartbeat->checkEndpoint(device.ip, device.port, device.fingerprint);
        });
    }
    std::shared_ptr<TaskPool<EndpointCheck>> pool =
        TaskPool<EndpointCheck>::start(concurrency_, std::move(tasks));
    QCoro::Task<> recording = recordWhileDiscoverable(std::move(pool), lifetime_.guard(), *registry_,
                                                      [this](const EndpointCheck& check) {
                                                          // No device in the result means no valid answer, and
                                                          // the entry is removed by its address.
                                                          if (check.device)
                                                              registry_->upsertDevice(*check.device);
                                                          else
                                                              registry_->removeDevice(check.ip);
                                                      });
    co_await std::move(recording);
}
