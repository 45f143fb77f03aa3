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

    struct Dependencies {
        // The devices it probes, and where each answer or its absence is recorded.
        std::shared_ptr<NearbyDevicesNotifier> registry;
        // Its endpoint check and stale prune; a refresh waits for a running pass.
        std::shared_ptr<Heartbeat> heartbeat;
        // The peers of the running sessions, which are left to the sessions' own polls.
        SessionPeerFingerprints sessionPeers;
        // The 20 s between unforced refreshes.
        std::shared_ptr<Clock> clock;
        // Probes at a time.
        int concurrency;
    };

    explicit EndpointRefresh(Dependencies dependencies, QObject* parent = nullptr);
    ~EndpointRefresh() override;

    QCoro::Task<> refreshKnownEndpoints(bool force = false);
    bool isRunning() const { return static_cast<bool>(refreshFuture_); }

private:
    QCoro::Task<> refreshKnownEndpointsOnce();
    static QCoro::Task<> runOnce(QPointer<EndpointRefresh> self, std::shared_ptr<Completion> done,
                                 std::shared_ptr<std::exception_ptr> failure);

    std::shared_ptr<NearbyDevicesNotifier> registry_;
    std::shared_ptr<Heartbeat> heartbeat_;
    SessionPeerFingerprints sessionPeers_;
    std::shared_ptr<Clock> clock_;
    int concurrency_;
    std::shared_ptr<Completion> refreshFuture_;
    std::optional<std::chrono::milliseconds> lastRefreshAt_;
    Lifetime lifetime_;
};
