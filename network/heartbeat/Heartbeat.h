#pragma once

// First, so that moc has read a Qt header before the coroutine headers (it cannot parse them otherwise).
#include <QObject>

#include "core/async/Clock.h"
#include "core/async/Lifetime.h"
#include "core/logging/Logger.h"
#include "core/state/Lazy.h"
#include "network/discovery/DiscoveryProbes.h"
#include "network/discovery/SessionPeerFingerprints.h"
#include "network/heartbeat/EndpointCheck.h"
#include "network/registry/NearbyDevicesNotifier.h"

#include <chrono>
#include <memory>

class Completion;
class EndpointRefresh;
class NetworkLogNotifier;
class ServerService;

// Keeps the registry honest: every 15 s it probes the devices that are due, re-checks at once those
// that DNS-SD reported lost, and removes a device that stops answering. A device with a recent passive
// sign of life (announcement, DNS-SD) is probed less often and gets a second chance; one without any
// contact for over 600 s goes at its first failure, or silently when a pass starts. The peers of the
// running gallery sessions are left to the sessions' own polls. One pass runs at a time.
class Heartbeat : public QObject {
    Q_OBJECT
public:
    using Instant = NearbyDevicesNotifier::Instant;

    static constexpr std::chrono::milliseconds period{15'000};
    static constexpr std::chrono::milliseconds recheckDelay{2'000};
    static constexpr std::chrono::milliseconds contactLimit{600'000};
    static constexpr std::chrono::milliseconds checkIntervalWithPassiveSign{180'000};
    static constexpr std::chrono::milliseconds checkInterval{30'000};

    struct Dependencies {
        // The devices it keeps honest, and whose lost ones it is asked to re-check.
        std::shared_ptr<NearbyDevicesNotifier> registry;
        // The light probe; the registry's, in the program.
        Lazy<DiscoveryProbes> probes;
        // Where a device removed after failed checks is told.
        std::shared_ptr<NetworkLogNotifier> networkLog;
        // The peers of the running sessions, which are left to the sessions' own polls.
        SessionPeerFingerprints sessionPeers;
        // A pass runs only while the server runs,
        Lazy<ServerService> server;
        // ... and while no endpoint refresh runs; the refresh is made with this heartbeat and waits
        // for its passes.
        Lazy<EndpointRefresh> endpointRefresh;
        // The period, the re-check delay and every age of contact.
        std::shared_ptr<Clock> clock;
        // Probes of one pass at a time.
        int concurrency;
    };

    explicit Heartbeat(Dependencies dependencies, QObject* parent = nullptr);
    ~Heartbeat() override;

    void startHeartbeatTimer();
    void heartbeatTick();
    // Completes when the pass is over.
    QCoro::Task<> heartbeatPass();
    void pruneStaleDevices();
    bool isHeartbeatDue(const Device& device, Instant now) const;
    // The probe of one endpoint, or none while discovery is hidden.
    QCoro::Task<EndpointCheck> checkEndpoint(QString ip, int port, QString fingerprint);

    bool isPassRunning() const { return static_cast<bool>(heartbeatFuture_); }
    // Completes when the running pass (if any) has ended.
    QCoro::Task<> waitForPass() const;
    bool isRecheckArmed() const;

private:
    struct HeartbeatResult {
        Device probed;
        EndpointCheck check;
    };

    bool isStale(const Device& device, Instant now) const;
    void onHeartbeatResult(const Device& probed, const EndpointCheck& check);
    void scheduleRecheck();
    bool hasPendingRecheck() const;
    void cancelRecheckWhenNothingPends();
    static QCoro::Task<HeartbeatResult> probeDevice(QPointer<Heartbeat> self, Device device, Instant start);
    static QCoro::Task<> runPass(QPointer<Heartbeat> self, std::shared_ptr<Completion> done);

    // Beside discovery being active and no smart scan running: the server runs and no refresh runs.
    bool isPassAllowed() const;

    std::shared_ptr<NearbyDevicesNotifier> registry_;
    Lazy<DiscoveryProbes> probes_;
    std::shared_ptr<NetworkLogNotifier> networkLog_;
    SessionPeerFingerprints sessionPeers_;
    Lazy<ServerService> server_;
    Lazy<EndpointRefresh> endpointRefresh_;
    std::shared_ptr<Clock> clock_;
    int concurrency_;
    Logger logger_{QStringLiteral("NearbyDevices")};

    std::unique_ptr<ClockTimer> heartbeatTimer_;
    std::unique_ptr<ClockTimer> recheckTimer_;
    std::shared_ptr<Completion> heartbeatFuture_;
    Lifetime lifetime_;
};
