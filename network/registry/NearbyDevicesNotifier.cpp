/*
 * Keeps the devices seen nearby, with tables of when each was last heard from. An answered hello
 * passes through upsertDevice, which refreshes the tables and the state, and then on to the
 * favorites. Passive signs touch only the presence records, and a lost DNS-SD service asks for a
 * heartbeat instead of removing the device. Requests suspend, so the notifier may be gone when
 * they resume, and code after such a wait checks for that before using it.
 */
#include "network/registry/NearbyDevicesNotifier.h"

#include "core/netlog/NetworkLogNotifier.h"
#include "network/discovery/DiscoveryHttpClient.h"
#include "network/favorites/FavoriteDevicesNotifier.h"

#include <QPointer>
#include <exception>

namespace {

QString endpointKey(const QString& ip, int port) {
    return ip + QLatin1Char(':') + QString::number(port);
}

} // namespace

NearbyDevicesNotifier::NearbyDevicesNotifier(Dependencies dependencies)
    : StateNotifier(NearbyDevicesState{})
    , dependencies_(std::move(dependencies)) {}

NearbyDevicesNotifier::Instant NearbyDevicesNotifier::now() const {
    return dependencies_.clock->monotonicNow();
}

void NearbyDevicesNotifier::upsertDevice(const Device& device) {
    const Instant at = now();
    // Runs before the check for an unchanged device, so a repeated answer still counts as a fresh
    // contact.
    lastContactByIp_.insert(device.ip, at);
    DevicePresence& presence = presenceFor(device.fingerprint);
    presence.lastTcpContact = at;
    presence.lastHeartbeatCheck = at;
    presence.failedHeartbeats = 0;
    clearPending(device.fingerprint);

    const NearbyDeviceMap& devices = state().devices;
    const Device* known = devices.findByFingerprint(device.fingerprint);
    if (known && *known == device)
        return;
    // The map is keyed by ip, so a device that moved must leave its old entry or it would be
    // listed twice. One setState covers both steps, so listeners do not see it missing.
    if (known && known->ip != device.ip) {
        const QString oldIp = known->ip;
        lastContactByIp_.remove(oldIp);
        setState(state().withDevices(devices.without(oldIp).with(device)));
        addLog(QStringLiteral("[TCP] Updated ") + device.alias + QStringLiteral(", ") + oldIp +
               QStringLiteral(" => ") + device.ip);
        return;
    }
    const bool discovered = known == nullptr;
    setState(state().withDevices(devices.with(device)));
    addLog((discovered ? QStringLiteral("[TCP] Discovered ") : QStringLiteral("[TCP] Updated ")) +
           device.alias + QStringLiteral(", ") + device.ip);
}

// Without a fingerprint the entry at the ip goes unconditionally; with one it must match, ignoring
// letter case, so an exit announcement does not drop another device now at that ip.
bool NearbyDevicesNotifier::removeDevice(const QString& ip, const std::optional<QString>& fingerprint) {
    const Device* existing = state().devices.find(ip);
    if (!existing)
        return false;
    if (fingerprint && existing->fingerprint.toLower() != fingerprint->toLower()) {
        addLog(QStringLiteral("[UDP] Ignored exit announcement from ") + ip +
               QStringLiteral(" with mismatched fingerprint"));
        return false;
    }
    // Copied because existing points into the state that setState replaces.
    const QString removedFingerprint = existing->fingerprint;
    lastContactByIp_.remove(ip);
    setState(state().withDevices(state().devices.without(ip)));
    clearPending(removedFingerprint);
    presenceByFingerprint_.remove(removedFingerprint);
    return true;
}

// Hello start times stay, but hello reuses one only while a device is listed at the ip, so after a
// reset the next call sends a request.
void NearbyDevicesNotifier::reset() {
    lastContactByIp_.clear();
    presenceByFingerprint_.clear();
    pendingFingerprints_.clear();
    setState(state().withDevices(NearbyDeviceMap{}));
}

void NearbyDevicesNotifier::setScanningNow(bool scanning) {
    setState(state().withScanningNow(scanning));
}

void NearbyDevicesNotifier::setDiscoverable(bool active) {
    setState(state().withDiscoverable(active));
}

void NearbyDevicesNotifier::markUdpPresence(const QString& fingerprint) {
    markPresence(fingerprint, PresenceSource::Udp);
}

void NearbyDevicesNotifier::markMdnsPresence(const QString& fingerprint) {
    markPresence(fingerprint, PresenceSource::Mdns);
}

void NearbyDevicesNotifier::markPresence(const QString& fingerprint, PresenceSource source) {
    if (fingerprint.isEmpty())
        return;
    const Instant at = now();
    // Pruning rides on incoming signs instead of a timer. It runs before the record is fetched,
    // because a new record has no sign yet and would be removed at once.
    if (!lastPresencePruneAt_ || at - *lastPresencePruneAt_ >= presencePruneInterval) {
        lastPresencePruneAt_ = at;
        prunePresenceRecords(at);
    }
    DevicePresence& presence = presenceFor(fingerprint);
    if (source == PresenceSource::Udp)
        presence.lastUdpPresence = at;
    else
        presence.lastMdnsPresence = at;
}

// Drops records of fingerprints that are neither listed nor recently heard, so passing devices do
// not pile up.
void NearbyDevicesNotifier::prunePresenceRecords(Instant now) {
    QSet<QString> live;
    for (const Device& device : state().devices)
        live.insert(device.fingerprint);
    presenceByFingerprint_.removeIf([&live, now](const QHash<QString, DevicePresence>::iterator entry) {
        return !live.contains(entry.key()) && !hasRecentPassivePresence(entry.value(), now);
    });
}

void NearbyDevicesNotifier::noteHeartbeatCheck(const QString& fingerprint, Instant at) {
    presenceFor(fingerprint).lastHeartbeatCheck = at;
}

// Counts failures since the last contact, as upsertDevice sets the counter back to 0: two failures
// return 1 and 2, and after an answer the next returns 1.
int NearbyDevicesNotifier::noteFailedHeartbeat(const QString& fingerprint) {
    return ++presenceFor(fingerprint).failedHeartbeats;
}

void NearbyDevicesNotifier::setSweepRunning(const QString& localIp, bool running) {
    // The ips form a set, so starting one twice leaves one entry and a single stop clears it.
    QSet<QString> ips = state().runningIps;
    if (running)
        ips.insert(localIp);
    else
        ips.remove(localIp);
    setState(state().withRunningIps(std::move(ips)));
}

void NearbyDevicesNotifier::onMdnsLost(const QString& fingerprint, const QString& ip, int port) {
    std::optional<Device> device = findByFingerprint(fingerprint);
    if (!device) {
        for (const Device& candidate : state().devices) {
            if (candidate.ip == ip && candidate.port == port) {
                device = candidate;
                break;
            }
        }
    }
    // The listed spelling is preferred, because findByFingerprint ignores letter case while the
    // presence records are looked up exactly.
    const QString key = device ? device->fingerprint : fingerprint;
    if (key.isEmpty())
        return;
    if (auto presence = presenceByFingerprint_.find(key); presence != presenceByFingerprint_.end())
        presence->lastMdnsPresence.reset();
    if (!device)
        return;
    pendingFingerprints_.insert(device->fingerprint);
    emit heartbeatRequested();
}

// Ignores letter case, unlike the map's own search, and returns a copy that stays valid when the
// state changes.
std::optional<Device> NearbyDevicesNotifier::findByFingerprint(const QString& fingerprint) const {
    if (fingerprint.isEmpty())
        return std::nullopt;
    const QString wanted = fingerprint.toLower();
    for (const Device& device : state().devices) {
        if (device.fingerprint.toLower() == wanted)
            return device;
    }
    return std::nullopt;
}

std::optional<DevicePresence> NearbyDevicesNotifier::presenceOf(const QString& fingerprint) const {
    const auto found = presenceByFingerprint_.constFind(fingerprint);
    if (found == presenceByFingerprint_.cend())
        return std::nullopt;
    return *found;
}

// The contact time stored for the ip wins over the one stored for the fingerprint. With TCP
// contact at 1000 ms and a recent announcement at 4000 ms the result is 4000 ms; were that
// announcement too old, it would be 1000 ms.
std::optional<NearbyDevicesNotifier::Instant> NearbyDevicesNotifier::lastContactOf(const Device& device,
                                                                                   Instant now) const {
    const std::optional<DevicePresence> presence = presenceOf(device.fingerprint);
    std::optional<Instant> tcp;
    if (const auto contact = lastContactByIp_.constFind(device.ip); contact != lastContactByIp_.cend())
        tcp = *contact;
    else if (presence)
        tcp = presence->lastTcpContact;
    std::optional<Instant> passive;
    if (presence && hasRecentPassivePresence(*presence, now))
        passive = presence->latestPassivePresence();
    return laterOf(tcp, passive);
}

bool NearbyDevicesNotifier::hasRecentPassivePresence(const DevicePresence& presence, Instant now) {
    const std::optional<Instant> latest = presence.latestPassivePresence();
    return latest && now - *latest <= recentPresenceAge;
}

// Creates an empty record for a new fingerprint. The reference holds only until the table next
// gains or loses an entry.
DevicePresence& NearbyDevicesNotifier::presenceFor(const QString& fingerprint) {
    return presenceByFingerprint_[fingerprint];
}

void NearbyDevicesNotifier::clearPending(const QString& fingerprint) {
    pendingFingerprints_.remove(fingerprint);
}

// After this, a remaining start time is younger than helloReuseAge, which is why hello only tests
// whether the key exists.
void NearbyDevicesNotifier::pruneHelloStarts(Instant now) {
    helloStartedAt_.removeIf([now](const QHash<QString, Instant>::iterator entry) {
        return now - entry.value() >= helloReuseAge;
    });
}

// Joins a hello already running to the endpoint, reuses a recent answer, or sends a request.
// Parameters are taken by value because they are read after suspension.
QCoro::Task<std::optional<Device>> NearbyDevicesNotifier::hello(QString ip, int port,
                                                                std::optional<QString> expectedFingerprint) {
    if (!state().discoverable)
        co_return std::nullopt;
    QPointer<NearbyDevicesNotifier> self(this);
    const QString key = endpointKey(ip, port);

    if (const auto running = helloInFlight_.constFind(key); running != helloInFlight_.cend()) {
        // This copy of the pointer keeps the flight alive after its entry is removed.
        const std::shared_ptr<HelloFlight> flight = *running;
        co_await flight->done.wait();
        if (!self)
            co_return std::nullopt;
        // The waiter takes what is now listed at the ip, not the sender's result, so a failed
        // request is not rethrown here and the waiter's own expected fingerprint decides.
        const Device* atIp = state().devices.find(ip);
        co_return cachedHelloResult(atIp ? std::optional<Device>(*atIp) : std::nullopt, expectedFingerprint);
    }

    const Instant started = now();
    pruneHelloStarts(started);
    const Device* known = state().devices.find(ip);
    // A start time alone is not enough: when no device is listed, as after a failed first hello,
    // the next call tries again.
    if (known && known->port == port && helloStartedAt_.contains(key))
        co_return cachedHelloResult(*known, expectedFingerprint);

    const auto flight = std::make_shared<HelloFlight>();
    helloInFlight_.insert(key, flight);
    helloStartedAt_.insert(key, started);
    std::optional<Device> result;
    std::exception_ptr failure;
    try {
        result = co_await sendHello(ip, port, expectedFingerprint);
    } catch (...) {
        // Held back until the flight is removed and completed; leaving at once would keep its
        // waiters suspended.
        failure = std::current_exception();
    }
    // Only this call's own flight is removed, and before completion, so a waiter that calls hello
    // again does not join a finished one.
    if (self && helloInFlight_.value(key) == flight)
        helloInFlight_.remove(key);
    flight->done.complete();
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

// Without an expected fingerprint the cached device is accepted as it is.
std::optional<Device>
NearbyDevicesNotifier::cachedHelloResult(std::optional<Device> device,
                                         const std::optional<QString>& expectedFingerprint) const {
    if (!device || !expectedFingerprint)
        return device;
    if (device->fingerprint.toLower() == expectedFingerprint->toLower())
        return device;
    addLog(QStringLiteral("[TCP] Ignored cached device fingerprint mismatch from ") + device->ip +
           QStringLiteral(": expected ") + *expectedFingerprint + QStringLiteral(", got ") +
           device->fingerprint);
    return std::nullopt;
}

QCoro::Task<std::optional<Device>>
NearbyDevicesNotifier::sendHello(QString ip, int port, std::optional<QString> expectedFingerprint) {
    if (!state().discoverable)
        co_return std::nullopt;
    QPointer<NearbyDevicesNotifier> self(this);
    logger_.fine(QStringLiteral("Sending /HELLO to ") + ip);
    const std::shared_ptr<DiscoveryHttpClient> client = dependencies_.client.get();
    std::optional<Device> device = co_await client->hello(expectedFingerprint, ip, port);
    // Discoverability may have been switched off during the request; the answer is then returned
    // but not recorded.
    if (device && self && state().discoverable) {
        upsertDevice(*device);
        co_await updateFavoriteEndpoint(*device);
    }
    co_return device;
}

// Unlike sendHello, leaves the device list untouched, so recheckDevice records the answer itself.
QCoro::Task<std::optional<Device>>
NearbyDevicesNotifier::probeAddress(QString ip, int port, std::optional<QString> expectedFingerprint) {
    if (!state().discoverable)
        co_return std::nullopt;
    QPointer<NearbyDevicesNotifier> self(this);
    logger_.fine(QStringLiteral("Requesting ") + ip);
    const std::shared_ptr<DiscoveryHttpClient> client = dependencies_.client.get();
    std::optional<Device> device = co_await client->getInfo(false, ip, port, expectedFingerprint);
    if (device && self && state().discoverable)
        co_await updateFavoriteEndpoint(*device);
    co_return device;
}

QCoro::Task<std::optional<Device>>
NearbyDevicesNotifier::getInfo(QString ip, int port, std::optional<QString> expectedFingerprint) {
    // The client is held for the length of the request.
    const std::shared_ptr<DiscoveryHttpClient> client = dependencies_.client.get();
    QCoro::Task<std::optional<Device>> probe = client->getInfo(false, ip, port, expectedFingerprint);
    co_return co_await std::move(probe);
}

QCoro::Task<bool> NearbyDevicesNotifier::recheckDevice(Device device) {
    QPointer<NearbyDevicesNotifier> self(this);
    const std::optional<Device> result = co_await probeAddress(device.ip, device.port, device.fingerprint);
    if (!self)
        co_return result.has_value();
    // An empty result removes the device, while an exception from the probe passes to the caller
    // and leaves it listed.
    if (!result) {
        removeDevice(device.ip);
        co_return false;
    }
    upsertDevice(*result);
    co_return true;
}

QCoro::Task<> NearbyDevicesNotifier::updateFavoriteEndpoint(Device device) {
    // Held locally, since the notifier and its dependencies may go during the dispatch.
    const std::shared_ptr<FavoriteDevicesNotifier> favorites = dependencies_.favorites;
    FavoriteAction update =
        UpdateFavoriteEndpointAction{device.fingerprint, device.alias, device.ip, device.port};
    co_await favorites->dispatch(std::move(update));
}

void NearbyDevicesNotifier::addLog(const QString& text) const {
    dependencies_.networkLog->addLog(text);
}
