#pragma once

// First, so that moc has read a Qt header before the coroutine headers (it cannot parse them otherwise).
#include <QObject>

#include "core/async/Clock.h"
#include "core/async/Lifetime.h"
#include "network/discovery/SessionPeerFingerprints.h"
#include "network/heartbeat/Heartbeat.h"
#include "network/registry/NearbyDevicesNotifier.h"

#include <chrono>
#include <memory>
#include <optional>

class Completion;

// Probes every known device (session peers aside) and removes at once those that do not answer, unlike
// the heartbeat's second chance. One refresh runs at a time; it waits for a running heartbeat pass, and
// an unforced one within 20 s of the last is skipped.
class EndpointRefresh : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds refreshGap{20'000};

    EndpointRefresh(NearbyDevicesNotifier& registry, Heartbeat& heartbeat,
                    SessionPeerFingerprints sessionPeers, std::shared_ptr<Clock> clock, int concurrency,
                    QObject* parent = nullptr);
    ~EndpointRefresh() override;

    QCoro::Task<> refreshKnownEndpoints(bool force = false);
    bool isRunning() const { return static_cast<bool>(refreshFuture_); }

private:
    QCoro::Task<> refreshKnownEndpointsOnce();
    static QCoro::Task<> runOnce(QPointer<EndpointRefresh> self, std::shared_ptr<Completion> done,
                                 std::shared_ptr<std::exception_ptr> failure);

    NearbyDevicesNotifier& registry_;
    Heartbeat& heartbeat_;
    SessionPeerFingerprints sessionPeers_;
    std::shared_ptr<Clock> clock_;
    int concurrency_;
    std::shared_ptr<Completion> refreshFuture_;
    std::optional<std::chrono::milliseconds> lastRefreshAt_;
    Lifetime lifetime_;
};
