/*
 * Drives the registry of nearby devices through a container and checks what it keeps in step: the
 * ordered device list, the log lines about changes to it, and the presence kept per fingerprint.
 * Time comes from a fake clock that stands at zero when a test begins, so an expected contact time
 * is the sum of the advances made before it. Devices enter through upserts and passive signs
 * arrive over UDP or mDNS. A lost mDNS service leaves a device pending until a TCP answer or a
 * removal clears it.
 */
#include "network/registry/NearbyDevicesNotifier.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "core/netlog/NetworkLogProvider.h"
#include "core/state/ProviderContainer.h"
#include "network/fakes/QtPrinters.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "support/FakeClock.h"
#include "support/NetworkTestContainer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

Device device(const char* ip, const char* fingerprint, const char* alias = "Peer", int port = 41287) {
    return Device{QString::fromLatin1(ip),          port,
                  QString::fromLatin1(fingerprint), QString::fromLatin1(alias),
                  QStringLiteral("Linux"),          DeviceType::Linux};
}

class NearbyDevicesNotifierTest : public ::testing::Test {
protected:
    NearbyDevicesNotifierTest()
        : clock(world.clock)
        , container(*world.container)
        , registry(container.get(nearbyDevicesProvider)) {}

    // Reads the log notifier of the container the registry lives in, so the lines the registry
    // writes there can be compared as text.
    QStringList logLines() const {
        QStringList lines;
        for (const LogEntry& entry : container.get(networkLogProvider).entries())
            lines.append(entry.log);
        return lines;
    }
    QStringList ipsInOrder() const {
        QStringList ips;
        for (const Device& entry : registry.state().devices)
            ips.append(entry.ip);
        return ips;
    }

    // Has to stay the first member: the references and the clock below are bound from it, and
    // members are initialised in the order they are declared.
    NetworkTestContainer world;
    std::shared_ptr<FakeClock> clock;
    ProviderContainer& container;
    NearbyDevicesNotifier& registry;
};

} // namespace

TEST_F(NearbyDevicesNotifierTest, UpsertAppendsNewDevicesAndUpdatesInPlace) {
    registry.upsertDevice(device("10.0.0.5", "f"));
    registry.upsertDevice(device("10.0.0.6", "g"));
    // Same ip and fingerprint with another alias, so the entry keeps its first place and the log
    // says Updated instead of Discovered.
    registry.upsertDevice(device("10.0.0.5", "f", "Renamed"));

    EXPECT_EQ(ipsInOrder(), (QStringList{QStringLiteral("10.0.0.5"), QStringLiteral("10.0.0.6")}));
    EXPECT_EQ(registry.state().devices.find(QStringLiteral("10.0.0.5"))->alias, QStringLiteral("Renamed"));
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("[TCP] Discovered Peer, 10.0.0.5"),
                                       QStringLiteral("[TCP] Discovered Peer, 10.0.0.6"),
                                       QStringLiteral("[TCP] Updated Renamed, 10.0.0.5")}));
}

TEST_F(NearbyDevicesNotifierTest, AnEqualRecordPublishesNothingButRefreshesTheContact) {
    registry.upsertDevice(device("10.0.0.5", "f"));
    clock->advance(100s);
    // With no ip and port 0 the device can be found by its fingerprint alone.
    registry.onMdnsLost(QStringLiteral("f"), QString(), 0);
    ASSERT_TRUE(registry.pendingFingerprints().contains(QStringLiteral("f")));
    // The line count and the spy are both taken after the loss, so whatever the loss logs or
    // publishes is not counted against the upsert.
    const qsizetype linesBefore = logLines().size();
    QSignalSpy published(&registry, &Notifier::changed);

    clock->advance(20s);
    // The same record at 100 s + 20 s = 120 s: the answer ends the pending state and moves the
    // contact and heartbeat times to 120,000 ms.
    registry.upsertDevice(device("10.0.0.5", "f"));

    EXPECT_EQ(published.count(), 0);
    EXPECT_EQ(logLines().size(), linesBefore);
    EXPECT_FALSE(registry.pendingFingerprints().contains(QStringLiteral("f")));
    const DevicePresence presence = *registry.presenceOf(QStringLiteral("f"));
    EXPECT_EQ(presence.lastTcpContact, 120'000ms);
    EXPECT_EQ(presence.lastHeartbeatCheck, 120'000ms);
    EXPECT_EQ(presence.failedHeartbeats, 0);
    EXPECT_EQ(registry.lastContactOf(device("10.0.0.5", "f"), clock->monotonicNow()), 120'000ms);
}

TEST_F(NearbyDevicesNotifierTest, ADeviceThatAnswersFromANewIpMovesToTheEnd) {
    registry.upsertDevice(device("10.0.0.5", "f", "Laptop"));
    registry.upsertDevice(device("10.0.0.6", "g"));
    registry.upsertDevice(device("10.0.0.9", "f", "Laptop"));

    EXPECT_EQ(ipsInOrder(), (QStringList{QStringLiteral("10.0.0.6"), QStringLiteral("10.0.0.9")}));
    EXPECT_EQ(logLines().last(), QStringLiteral("[TCP] Updated Laptop, 10.0.0.5 => 10.0.0.9"));
    EXPECT_FALSE(registry.isKnownIp(QStringLiteral("10.0.0.5")));
}

TEST_F(NearbyDevicesNotifierTest, AnotherFingerprintAtAnOccupiedIpReplacesTheDeviceThere) {
    registry.upsertDevice(device("10.0.0.5", "f"));
    // One ip holds one device. The newcomer has another fingerprint, so it is logged as discovered
    // and not as updated, and the presence of f outlives its list entry.
    registry.upsertDevice(device("10.0.0.5", "g", "Other"));

    ASSERT_EQ(registry.state().devices.size(), 1);
    EXPECT_EQ(registry.state().devices.find(QStringLiteral("10.0.0.5"))->fingerprint, QStringLiteral("g"));
    EXPECT_EQ(logLines().last(), QStringLiteral("[TCP] Discovered Other, 10.0.0.5"));
    EXPECT_TRUE(registry.presenceOf(QStringLiteral("f")).has_value()) << "kept until it is pruned";
}

TEST_F(NearbyDevicesNotifierTest, RemovalChecksTheFingerprintWithoutRegardToCase) {
    registry.upsertDevice(device("10.0.0.5", "abcdef"));
    registry.upsertDevice(device("10.0.0.6", "012345"));
    const qsizetype linesBefore = logLines().size();

    EXPECT_FALSE(registry.removeDevice(QStringLiteral("10.0.0.7")));
    EXPECT_EQ(logLines().size(), linesBefore) << "an unknown ip is no event";

    // A fingerprint that does not match blocks the removal: the call returns false, logs the
    // refusal and leaves the device listed.
    EXPECT_FALSE(registry.removeDevice(QStringLiteral("10.0.0.5"), QStringLiteral("999999")));
    EXPECT_EQ(logLines().last(),
              QStringLiteral("[UDP] Ignored exit announcement from 10.0.0.5 with mismatched fingerprint"));
    EXPECT_TRUE(registry.isKnownIp(QStringLiteral("10.0.0.5")));

    // A successful removal drops the presence at once, unlike a replacement at the same ip, which
    // leaves it for pruning.
    EXPECT_TRUE(registry.removeDevice(QStringLiteral("10.0.0.5"), QStringLiteral("ABCDEF")));
    EXPECT_FALSE(registry.isKnownIp(QStringLiteral("10.0.0.5")));
    EXPECT_FALSE(registry.presenceOf(QStringLiteral("abcdef")).has_value());

    // Without a fingerprint nothing is compared and the ip alone decides.
    EXPECT_TRUE(registry.removeDevice(QStringLiteral("10.0.0.6")));
    EXPECT_TRUE(registry.state().devices.isEmpty());
}

TEST_F(NearbyDevicesNotifierTest, APassiveSignCountsForExactlyThreeHundredSeconds) {
    registry.markUdpPresence(QStringLiteral("f"));
    const DevicePresence presence = *registry.presenceOf(QStringLiteral("f"));
    // The sign is stamped 0, so the second argument is also its age: 300,000 ms still counts, one
    // millisecond more does not. A presence without a sign is not recent even at time 0.
    EXPECT_TRUE(NearbyDevicesNotifier::hasRecentPassivePresence(presence, 300'000ms));
    EXPECT_FALSE(NearbyDevicesNotifier::hasRecentPassivePresence(presence, 300'001ms));
    EXPECT_FALSE(NearbyDevicesNotifier::hasRecentPassivePresence(DevicePresence{}, 0ms));
}

TEST_F(NearbyDevicesNotifierTest, LastContactIsTheLaterOfTcpAndARecentPassiveSign) {
    const Device peer = device("10.0.0.5", "f");
    EXPECT_EQ(registry.lastContactOf(peer, clock->monotonicNow()), std::nullopt);

    clock->advance(10s);
    registry.markMdnsPresence(QStringLiteral("f"));
    EXPECT_EQ(registry.lastContactOf(peer, clock->monotonicNow()), 10'000ms) << "passive only";

    clock->advance(10s);
    registry.upsertDevice(peer);
    clock->advance(10s);
    registry.markUdpPresence(QStringLiteral("f"));
    EXPECT_EQ(registry.lastContactOf(peer, clock->monotonicNow()), 30'000ms) << "the passive sign is later";

    // Now is 331 s. The UDP sign from 30 s is 301 s old and drops out, leaving the TCP contact of
    // 20 s. That one counts although it is 311 s old, because the limit applies to passive signs.
    clock->advance(301s);
    EXPECT_EQ(registry.lastContactOf(peer, clock->monotonicNow()), 20'000ms)
        << "an old passive sign is ignored";
}

TEST_F(NearbyDevicesNotifierTest, PresenceOfVanishedDevicesIsPrunedByTheNextPassiveSign) {
    registry.markUdpPresence(QStringLiteral("gone"));
    registry.upsertDevice(device("10.0.0.5", "kept"));
    clock->advance(301s);
    registry.markUdpPresence(QString());
    EXPECT_TRUE(registry.presenceOf(QStringLiteral("gone")).has_value())
        << "an empty fingerprint does nothing";

    // Both gone and kept are 301 s old here. The pruning this sign sets off drops gone and spares
    // kept, which still has a device in the list.
    registry.markUdpPresence(QStringLiteral("fresh"));
    EXPECT_FALSE(registry.presenceOf(QStringLiteral("gone")).has_value());
    EXPECT_TRUE(registry.presenceOf(QStringLiteral("kept")).has_value()) << "in the registry";
    EXPECT_TRUE(registry.presenceOf(QStringLiteral("fresh")).has_value());
}

TEST_F(NearbyDevicesNotifierTest, PresencePruningRunsAtMostEveryThirtySeconds) {
    registry.markUdpPresence(QStringLiteral("old"));
    // The signs fall at 0, 295, 305 and 325 s. At 295 s pruning runs, but old is still within its
    // 300 s; at 305 s it is stale and has to wait.
    clock->advance(295s);
    registry.markUdpPresence(QStringLiteral("a"));
    clock->advance(10s);
    registry.markUdpPresence(QStringLiteral("b"));
    EXPECT_TRUE(registry.presenceOf(QStringLiteral("old")).has_value())
        << "stale, but the last prune was 10 s ago";
    // This makes exactly 30 s since the pruning at 295 s, which is enough, and an mDNS sign sets
    // it off as a UDP one does.
    clock->advance(20s);
    registry.markMdnsPresence(QStringLiteral("c"));
    EXPECT_FALSE(registry.presenceOf(QStringLiteral("old")).has_value());
}

TEST_F(NearbyDevicesNotifierTest, LostDevicesWaitForTheHeartbeatUntilTheyAreReached) {
    registry.upsertDevice(device("10.0.0.5", "f", "Peer", 5000));
    QSignalSpy heartbeat(&registry, &NearbyDevicesNotifier::heartbeatRequested);

    registry.onMdnsLost(QStringLiteral("unknown"), QStringLiteral("10.0.0.7"), 5000);
    EXPECT_EQ(heartbeat.count(), 0) << "no device there";

    registry.markMdnsPresence(QStringLiteral("f"));
    // The lost service carries another fingerprint, so the match comes from the ip and port 5000.
    // What becomes pending is the listed fingerprint f, and its mDNS sign is cleared while the
    // rest of its presence stays.
    registry.onMdnsLost(QStringLiteral("other"), QStringLiteral("10.0.0.5"), 5000);
    EXPECT_EQ(heartbeat.count(), 1) << "found by its endpoint";
    EXPECT_TRUE(registry.pendingFingerprints().contains(QStringLiteral("f")));
    EXPECT_FALSE(registry.presenceOf(QStringLiteral("f"))->lastMdnsPresence.has_value());

    // Removal also clears the pending mark, so no device that is gone is left waiting for a
    // heartbeat.
    registry.removeDevice(QStringLiteral("10.0.0.5"));
    EXPECT_TRUE(registry.pendingFingerprints().isEmpty());
}

TEST_F(NearbyDevicesNotifierTest, ResetForgetsDevicesButNotWhatDiscoveryIsDoing) {
    registry.upsertDevice(device("10.0.0.5", "f"));
    registry.setScanningNow(true);
    registry.reset();

    EXPECT_TRUE(registry.state().devices.isEmpty());
    EXPECT_TRUE(registry.state().scanningNow);
    EXPECT_TRUE(registry.state().discoverable);
    EXPECT_FALSE(registry.presenceOf(QStringLiteral("f")).has_value());
    EXPECT_EQ(registry.lastContactOf(device("10.0.0.5", "f"), clock->monotonicNow()), std::nullopt);
}

TEST_F(NearbyDevicesNotifierTest, FindsDevicesByFingerprintInAnyCase) {
    registry.upsertDevice(device("10.0.0.5", "abcdef"));
    EXPECT_EQ(registry.findByFingerprint(QStringLiteral("ABCDEF"))->ip, QStringLiteral("10.0.0.5"));
    // An empty fingerprint finds nothing, and neither does the prefix abc: letter case is ignored,
    // but the full text has to match.
    EXPECT_EQ(registry.findByFingerprint(QString()), std::nullopt);
    EXPECT_EQ(registry.findByFingerprint(QStringLiteral("abc")), std::nullopt);
}
