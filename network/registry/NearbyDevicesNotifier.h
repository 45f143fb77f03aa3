#pragma once

#include "core/async/Clock.h"
#include "core/async/Completion.h"
#include "core/logging/Logger.h"
#include "core/state/Lazy.h"
#include "core/state/StateNotifier.h"
#include "network/discovery/DiscoveryProbes.h"
#include "network/records/Device.h"
#include "network/registry/DevicePresence.h"
#include "network/registry/NearbyDevicesState.h"
#include "network/registry/PresenceSource.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DiscoveryHttpClient;
class FavoriteDevicesNotifier;
class NetworkLogNotifier;

// The one place that knows which other installations are reachable now. Every road by which a peer
// shows up (an introduction, a probe, an incoming hello) ends in upsertDevice; every road by which it
// goes away ends in removeDevice or reset. Beside the published devices it keeps, per ip, the time of
// the last contact and, per certificate fingerprint, the signs of life that decide when a device is
// probed and when it is dropped. Every time is taken on the monotonic clock. Its requests to peers are
// the program's discovery probes.
class NearbyDevicesNotifier : public StateNotifier<NearbyDevicesState>, public DiscoveryProbes {
    Q_OBJECT
public:
    using Instant = DevicePresence::Instant;

    // A passive sign of life this old or younger still counts as recent.
    static constexpr std::chrono::milliseconds recentPresenceAge{300'000};
    // The presence records of vanished devices are pruned at most this often.
    static constexpr std::chrono::milliseconds presencePruneInterval{30'000};
    // An endpoint introduced this recently is not introduced again.
    static constexpr std::chrono::milliseconds helloReuseAge{5'000};

    struct Dependencies {
        // Every time of contact and presence is taken on its monotonic clock.
        std::shared_ptr<Clock> clock;
        // Where devices found, moved and refused are told.
        std::shared_ptr<NetworkLogNotifier> networkLog;
        // Sends the introductions and probes; it reaches the server, whose routes reach this registry.
        Lazy<DiscoveryHttpClient> client;
        // A favourite that answers gets the endpoint it answered on.
        std::shared_ptr<FavoriteDevicesNotifier> favorites;
    };

    explicit NearbyDevicesNotifier(Dependencies dependencies);

    // A device was reached. Never refused: whoever reached it has checked its identity.
    void upsertDevice(const Device& device);
    // Removes the device at `ip`; with a fingerprint only when it is that device's (in any letter
    // case). Whether a device was removed.
    bool removeDevice(const QString& ip, const std::optional<QString>& fingerprint = std::nullopt);
    // Forgets every device and its bookkeeping; scans and sweeps that are running go on.
    void reset();
    void setScanningNow(bool scanning);
    // Turns discovery on or off, for a program that must stay out of sight (a test run, for one).
    void setDiscoverable(bool active);

    void markUdpPresence(const QString& fingerprint);
    void markMdnsPresence(const QString& fingerprint);
    // DNS-SD no longer sees the service: its device, when known, is probed first in the next heartbeat.
    void onMdnsLost(const QString& fingerprint, const QString& ip, int port);
    // Drops the presence records of fingerprints that are neither in the registry nor recently seen.
    void prunePresenceRecords(Instant now);

    // The heartbeat's bookkeeping: a probe of this fingerprint's device started at `at`; a probe of it
    // failed (the count of failures since the device was last reached).
    void noteHeartbeatCheck(const QString& fingerprint, Instant at);
    int noteFailedHeartbeat(const QString& fingerprint);
    // The /24 sweep from this local address started or ended.
    void setSweepRunning(const QString& localIp, bool running);

    // By fingerprint in any letter case; none for an empty one.
    std::optional<Device> findByFingerprint(const QString& fingerprint) const;
    bool isKnownIp(const QString& ip) const { return state().devices.contains(ip); }
    std::optional<DevicePresence> presenceOf(const QString& fingerprint) const;
    // Registry devices that DNS-SD reported lost and that were neither reached nor removed since.
    const QSet<QString>& pendingFingerprints() const { return pendingFingerprints_; }
    // The later of the last TCP contact and a recent passive sign.
    std::optional<Instant> lastContactOf(const Device& device, Instant now) const;
    static bool hasRecentPassivePresence(const DevicePresence& presence, Instant now);

    // Introduces this device to the peer at ip:port (POST hello) and records the answer. At most one
    // introduction per "<ip>:<port>" runs at a time; callers that come meanwhile, or within 5 s of the
    // last one while the registry holds the device there, get what the registry holds at that ip.
    QCoro::Task<std::optional<Device>>
    hello(QString ip, int port, std::optional<QString> expectedFingerprint = std::nullopt) override;
    // The light probe (GET info) of one address; a found favourite gets the endpoint it answered on.
    // Does not touch the registry.
    QCoro::Task<std::optional<Device>>
    probeAddress(QString ip, int port, std::optional<QString> expectedFingerprint = std::nullopt) override;
    // The light probe alone, through the discovery client.
    QCoro::Task<std::optional<Device>> getInfo(QString ip, int port,
                                               std::optional<QString> expectedFingerprint) override;
    // Probes a device again after a connection error: records it when it answers, removes it when not.
    // Whether it still answers.
    QCoro::Task<bool> recheckDevice(Device device);

signals:
    // A lost device is waiting for its probe; the heartbeat runs a pass at once.
    void heartbeatRequested();

private:
    struct HelloFlight {
        Completion done;
    };

    Instant now() const;
    DevicePresence& presenceFor(const QString& fingerprint);
    void clearPending(const QString& fingerprint);
    void markPresence(const QString& fingerprint, PresenceSource source);
    void pruneHelloStarts(Instant now);
    std::optional<Device> cachedHelloResult(std::optional<Device> device,
                                            const std::optional<QString>& expectedFingerprint) const;
    QCoro::Task<std::optional<Device>> sendHello(QString ip, int port,
                                                 std::optional<QString> expectedFingerprint);
    QCoro::Task<> updateFavoriteEndpoint(Device device);
    void addLog(const QString& text) const;

    Dependencies dependencies_;
    Logger logger_{QStringLiteral("NearbyDevices")};

    QHash<QString, std::shared_ptr<HelloFlight>> helloInFlight_;
    // Only starts younger than the reuse age matter, so older ones are dropped and the map stays small.
    QHash<QString, Instant> helloStartedAt_;
    QHash<QString, Instant> lastContactByIp_;
    QHash<QString, DevicePresence> presenceByFingerprint_;
    QSet<QString> pendingFingerprints_;
    std::optional<Instant> lastPresencePruneAt_;
};
