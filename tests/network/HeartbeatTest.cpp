#include "network/heartbeat/Heartbeat.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "fakes/FakeProbes.h"
#include "fakes/QtPrinters.h"
#include "support/NetworkTestContainer.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

Device peer(int n) {
    Device device;
    device.ip = QStringLiteral("10.0.0.%1").arg(n);
    device.port = 41287;
    device.fingerprint = QStringLiteral("%1").arg(n, 40, 10, QLatin1Char('f'));
    device.alias = QStringLiteral("Peer %1").arg(n);
    return device;
}

class HeartbeatFixture : public ::testing::Test {
protected:
    HeartbeatFixture() {
        ProviderContainer& c = *net.container;
        registry = c.read(nearbyDevicesProvider);
        log = c.read(networkLogProvider);
        heartbeat = std::make_unique<Heartbeat>(Heartbeat::Dependencies{
            *registry, probes, log, [this] { return peers; }, [this] { return allowed; }, net.clock, 8});
    }

    // The device is reached now; the log of that is not part of any test.
    void reach(const Device& device) {
        registry->upsertDevice(device);
        probes.answers[device.ip + QStringLiteral(":41287")] = device;
    }
    void silence(const Device& device) { probes.answers.erase(device.ip + QStringLiteral(":41287")); }

    QStringList logLines() const {
        QStringList lines;
        for (const LogEntry& entry : log->entries())
            lines.append(entry.log);
        return lines;
    }

    void pass() { test::waitFor(heartbeat->heartbeatPass()); }

    NetworkTestContainer net;
    std::shared_ptr<NearbyDevicesNotifier> registry;
    std::shared_ptr<NetworkLogNotifier> log;
    FakeProbes probes;
    QSet<QString> peers;
    bool allowed = true;
    std::unique_ptr<Heartbeat> heartbeat;
};

TEST_F(HeartbeatFixture, aDeviceWithoutPassiveSignIsDueThirtySecondsAfterItsLastCheck) {
    const Device device = peer(1);
    reach(device);
    net.clock->advance(20s);
    EXPECT_FALSE(heartbeat->isHeartbeatDue(device, net.clock->monotonicNow()));
    net.clock->advance(10s);
    EXPECT_TRUE(heartbeat->isHeartbeatDue(device, net.clock->monotonicNow()));
}

TEST_F(HeartbeatFixture, aRecentAnnouncementStretchesTheIntervalTo180Seconds) {
    const Device device = peer(1);
    reach(device);
    net.clock->advance(70s);
    registry->markUdpPresence(device.fingerprint);
    net.clock->advance(100s);
    EXPECT_FALSE(heartbeat->isHeartbeatDue(device, net.clock->monotonicNow()));
    net.clock->advance(10s);
    EXPECT_TRUE(heartbeat->isHeartbeatDue(device, net.clock->monotonicNow()));
}

TEST_F(HeartbeatFixture, oneFailedProbeRemovesADeviceWithoutPassiveSign) {
    const Device device = peer(1);
    reach(device);
    silence(device);
    net.clock->advance(30s);
    pass();
    EXPECT_FALSE(registry->isKnownIp(device.ip));
    EXPECT_EQ(logLines().last(),
              QStringLiteral("[TCP] Removed Peer 1, 10.0.0.1 after 1 failed heartbeat checks"));
}

TEST_F(HeartbeatFixture, aRecentAnnouncementGivesASecondChance) {
    const Device device = peer(1);
    reach(device);
    silence(device);
    registry->markUdpPresence(device.fingerprint);
    net.clock->advance(180s);
    pass();
    EXPECT_TRUE(registry->isKnownIp(device.ip));
    EXPECT_EQ(registry->presenceOf(device.fingerprint)->failedHeartbeats, 1);
    net.clock->advance(100s);
    pass();
    EXPECT_TRUE(registry->isKnownIp(device.ip)) << "not due yet: checked 100 s ago";
    net.clock->advance(80s);
    pass();
    EXPECT_FALSE(registry->isKnownIp(device.ip));
    EXPECT_EQ(logLines().last(),
              QStringLiteral("[TCP] Removed Peer 1, 10.0.0.1 after 2 failed heartbeat checks"));
}

TEST_F(HeartbeatFixture, anAnswerResetsTheFailuresAndUpdatesTheDevice) {
    const Device device = peer(1);
    reach(device);
    registry->markUdpPresence(device.fingerprint);
    silence(device);
    net.clock->advance(180s);
    pass();
    probes.answers[device.ip + QStringLiteral(":41287")] = device.withAlias(QStringLiteral("Renamed"));
    net.clock->advance(180s);
    registry->markUdpPresence(device.fingerprint);
    pass();
    EXPECT_EQ(registry->presenceOf(device.fingerprint)->failedHeartbeats, 0);
    EXPECT_EQ(registry->state().devices.find(device.ip)->alias, QStringLiteral("Renamed"));
}

TEST_F(HeartbeatFixture, aDeviceWithoutContactForTenMinutesIsPrunedWithoutAProbe) {
    const Device device = peer(1);
    reach(device);
    net.clock->advance(600s + 1ms);
    pass();
    EXPECT_FALSE(registry->isKnownIp(device.ip));
    EXPECT_TRUE(probes.infoCalls.isEmpty());
    EXPECT_FALSE(logLines().last().startsWith(QStringLiteral("[TCP] Removed")));
}

TEST_F(HeartbeatFixture, onePassProbesAtMostTheCapInMapOrderWithPendingDevicesFirst) {
    for (int n = 1; n <= 10; ++n)
        reach(peer(n));
    // Held back until all ten are due, so that the passes the losses ask for probe nothing yet.
    allowed = false;
    registry->onMdnsLost(peer(9).fingerprint, peer(9).ip, 41287);
    registry->onMdnsLost(peer(10).fingerprint, peer(10).ip, 41287);
    net.clock->advance(30s);
    allowed = true;
    pass();
    EXPECT_EQ(probes.infoCalls, (QStringList{QStringLiteral("10.0.0.9"), QStringLiteral("10.0.0.10"),
                                             QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2"),
                                             QStringLiteral("10.0.0.3"), QStringLiteral("10.0.0.4"),
                                             QStringLiteral("10.0.0.5"), QStringLiteral("10.0.0.6")}));
}

TEST_F(HeartbeatFixture, sessionPeersAreNeitherProbedNorPrunedNorCountedForTheRecheck) {
    const Device session = peer(1);
    reach(session);
    peers = {session.fingerprint};
    registry->onMdnsLost(session.fingerprint, session.ip, 41287);
    EXPECT_FALSE(heartbeat->isRecheckArmed());
    net.clock->advance(3600s);
    probes.infoCalls.clear();
    pass();
    EXPECT_TRUE(probes.infoCalls.isEmpty());
    EXPECT_TRUE(registry->isKnownIp(session.ip));
}

TEST_F(HeartbeatFixture, aPassIsSkippedWhileItMayNotRunOrAScanRuns) {
    const Device device = peer(1);
    reach(device);
    silence(device);
    net.clock->advance(30s);
    allowed = false;
    pass();
    allowed = true;
    registry->setScanningNow(true);
    pass();
    EXPECT_TRUE(probes.infoCalls.isEmpty());
    EXPECT_TRUE(registry->isKnownIp(device.ip));
}

TEST_F(HeartbeatFixture, theTimerTicksEvery15SecondsAndATickDuringAPassStartsNoSecondOne) {
    const Device device = peer(1);
    reach(device);
    heartbeat->startHeartbeatTimer();
    probes.hold = true;
    net.clock->advance(29s);
    EXPECT_TRUE(probes.infoCalls.isEmpty());
    net.clock->advance(1s);
    ASSERT_EQ(probes.infoCalls.size(), 1);
    EXPECT_TRUE(heartbeat->isPassRunning());
    net.clock->advance(15s);
    heartbeat->heartbeatTick();
    EXPECT_EQ(probes.infoCalls.size(), 1);
    probes.release();
    EXPECT_FALSE(heartbeat->isPassRunning());
}

TEST_F(HeartbeatFixture, aLostServiceTriggersAPassAtOnceOrARecheckTwoSecondsAfterARunningOne) {
    const Device first = peer(1);
    const Device second = peer(2);
    reach(first);
    reach(second);
    registry->onMdnsLost(first.fingerprint, first.ip, 41287);
    EXPECT_EQ(probes.infoCalls, QStringList{first.ip});

    probes.infoCalls.clear();
    probes.hold = true;
    registry->onMdnsLost(second.fingerprint, second.ip, 41287);
    ASSERT_EQ(probes.infoCalls, QStringList{second.ip});
    silence(first);
    registry->onMdnsLost(first.fingerprint, first.ip, 41287);
    EXPECT_TRUE(heartbeat->isRecheckArmed());
    probes.hold = false;
    probes.release();
    net.clock->advance(1999ms);
    EXPECT_EQ(probes.infoCalls.size(), 1);
    net.clock->advance(1ms);
    EXPECT_EQ(probes.infoCalls, (QStringList{second.ip, first.ip}));
    EXPECT_FALSE(registry->isKnownIp(first.ip));
    EXPECT_FALSE(heartbeat->isRecheckArmed());
}

TEST_F(HeartbeatFixture, aProbeWhileDiscoveryIsHiddenSendsNothing) {
    registry->setDiscoverable(false);
    const EndpointCheck check =
        test::waitFor(heartbeat->checkEndpoint(QStringLiteral("10.0.0.1"), 41287, QString()));
    EXPECT_EQ(check, (EndpointCheck{QStringLiteral("10.0.0.1"), std::nullopt}));
    EXPECT_TRUE(probes.infoCalls.isEmpty());
}

} // namespace
