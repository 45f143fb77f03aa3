/*
 * Checks when nearby devices are probed and what the outcome does to the registry. A fake clock
 * drives it all: a device is reached, time is moved on until its check is due, and a pass probes
 * it, then updates it, counts a failure or removes it. Passes are run by hand in most tests; the
 * timer and lost mDNS services start them too. The fixture's registry, log, probes and clock are
 * shared with the heartbeat, so each effect is read from there.
 */
#include "network/heartbeat/Heartbeat.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "fakes/FakeProbes.h"
#include "fakes/QtPrinters.h"
#include "network/fixtures/DiscoveryWorld.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/scan/EndpointRefresh.h"
#include "network/server/ServerService.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

Device peer(int n) {
    Device device;
    device.ip = QStringLiteral("10.0.0.%1").arg(n);
    device.port = 41287;
    // Pads the number on the left with f to 40 characters, so peer(1) ends in 1 after 39 f's and
    // each peer has its own fingerprint.
    device.fingerprint = QStringLiteral("%1").arg(n, 40, 10, QLatin1Char('f'));
    device.alias = QStringLiteral("Peer %1").arg(n);
    return device;
}

// The heartbeat of a program whose server runs, over peers that answer from a table; made here, so that
// its timer does not run.
class HeartbeatFixture : public ::testing::Test {
protected:
    HeartbeatFixture() {
        world.startServer();
        registry = world.registry();
        log = world.networkLog();
        // Heartbeat and refresh need each other. The heartbeat gets a lazy getter, which reads the
        // member only when asked, because refresh does not exist yet. The session peers come
        // through a callback too, so a test can change them later. The 8 is the number of probes
        // the cap test below expects from one pass.
        heartbeat = std::make_shared<Heartbeat>(
            Heartbeat::Dependencies{registry, Lazy<DiscoveryProbes>::of(world.probes), log,
                                    [this] { return peers; }, Lazy<ServerService>::of(world.server()),
                                    Lazy<EndpointRefresh>([this] { return refresh; }), world.clock, 8});
        refresh = std::make_shared<EndpointRefresh>(
            EndpointRefresh::Dependencies{registry, heartbeat, [this] { return peers; }, world.clock, 8});
    }

    // A pass may run only while the server runs.
    void allowPasses(bool allowed) {
        if (allowed)
            world.startServer();
        else
            world.stopServer();
    }

    // The device is reached now; the log of that is not part of any test.
    void reach(const Device& device) {
        // The registry entry and the probe answer are separate: the first makes the device known,
        // the second lets a later probe succeed. The key assumes the port that peer() sets.
        registry->upsertDevice(device);
        probes.answers[device.ip + QStringLiteral(":41287")] = device;
    }
    // Takes away only the answer. The device stays in the registry until a failed probe removes
    // it.
    void silence(const Device& device) { probes.answers.erase(device.ip + QStringLiteral(":41287")); }

    QStringList logLines() const {
        QStringList lines;
        for (const LogEntry& entry : log->entries())
            lines.append(entry.log);
        return lines;
    }

    // Runs one pass to its end, so it suits probes that are not held; tests with held probes start
    // their passes through the clock or a lost service.
    void pass() { test::waitFor(heartbeat->heartbeatPass()); }

    DiscoveryWorld world;
    // These two refer into world, which therefore has to be declared first.
    FakeClock& clock = *world.clock;
    FakeProbes& probes = *world.probes;
    std::shared_ptr<NearbyDevicesNotifier> registry;
    std::shared_ptr<NetworkLogNotifier> log;
    // Fingerprints of the devices in a session, read anew through the callbacks.
    QSet<QString> peers;
    std::shared_ptr<Heartbeat> heartbeat;
    std::shared_ptr<EndpointRefresh> refresh;
};

// The bound is inclusive: not due at 20 s, due at exactly 30 s.
TEST_F(HeartbeatFixture, aDeviceWithoutPassiveSignIsDueThirtySecondsAfterItsLastCheck) {
    const Device device = peer(1);
    reach(device);
    clock.advance(20s);
    EXPECT_FALSE(heartbeat->isHeartbeatDue(device, clock.monotonicNow()));
    clock.advance(10s);
    EXPECT_TRUE(heartbeat->isHeartbeatDue(device, clock.monotonicNow()));
}

// The interval runs from the last check, not from the announcement. At 170 s the device would be
// long due without the announcement of 70 s; at 180 s it is due although that announcement is only
// 110 s old.
TEST_F(HeartbeatFixture, aRecentAnnouncementStretchesTheIntervalTo180Seconds) {
    const Device device = peer(1);
    reach(device);
    clock.advance(70s);
    registry->markUdpPresence(device.fingerprint);
    clock.advance(100s);
    EXPECT_FALSE(heartbeat->isHeartbeatDue(device, clock.monotonicNow()));
    clock.advance(10s);
    EXPECT_TRUE(heartbeat->isHeartbeatDue(device, clock.monotonicNow()));
}

TEST_F(HeartbeatFixture, oneFailedProbeRemovesADeviceWithoutPassiveSign) {
    const Device device = peer(1);
    reach(device);
    silence(device);
    clock.advance(30s);
    pass();
    EXPECT_FALSE(registry->isKnownIp(device.ip));
    EXPECT_EQ(logLines().last(),
              QStringLiteral("[TCP] Removed Peer 1, 10.0.0.1 after 1 failed heartbeat checks"));
}

// The failure at 180 s counts as a check and starts the interval again. At 280 s the device is
// therefore not due, and a probe then would have been the second failure and removed it. At 360 s
// it is due and goes.
TEST_F(HeartbeatFixture, aRecentAnnouncementGivesASecondChance) {
    const Device device = peer(1);
    reach(device);
    silence(device);
    registry->markUdpPresence(device.fingerprint);
    clock.advance(180s);
    pass();
    EXPECT_TRUE(registry->isKnownIp(device.ip));
    EXPECT_EQ(registry->presenceOf(device.fingerprint)->failedHeartbeats, 1);
    clock.advance(100s);
    pass();
    EXPECT_TRUE(registry->isKnownIp(device.ip)) << "not due yet: checked 100 s ago";
    clock.advance(80s);
    pass();
    EXPECT_FALSE(registry->isKnownIp(device.ip));
    EXPECT_EQ(logLines().last(),
              QStringLiteral("[TCP] Removed Peer 1, 10.0.0.1 after 2 failed heartbeat checks"));
}

// One failure at 180 s, then an answer at 360 s: the count returns to zero, and the stored device
// takes the alias from the answer.
TEST_F(HeartbeatFixture, anAnswerResetsTheFailuresAndUpdatesTheDevice) {
    const Device device = peer(1);
    reach(device);
    registry->markUdpPresence(device.fingerprint);
    silence(device);
    clock.advance(180s);
    pass();
    probes.answers[device.ip + QStringLiteral(":41287")] = device.withAlias(QStringLiteral("Renamed"));
    clock.advance(180s);
    registry->markUdpPresence(device.fingerprint);
    pass();
    EXPECT_EQ(registry->presenceOf(device.fingerprint)->failedHeartbeats, 0);
    EXPECT_EQ(registry->state().devices.find(device.ip)->alias, QStringLiteral("Renamed"));
}

// The extra millisecond puts the last contact past ten minutes. The device was also due for a
// probe, so the empty call list shows that pruning comes first.
TEST_F(HeartbeatFixture, aDeviceWithoutContactForTenMinutesIsPrunedWithoutAProbe) {
    const Device device = peer(1);
    reach(device);
    clock.advance(600s + 1ms);
    pass();
    EXPECT_FALSE(registry->isKnownIp(device.ip));
    EXPECT_TRUE(probes.infoCalls.isEmpty());
    EXPECT_FALSE(logLines().last().startsWith(QStringLiteral("[TCP] Removed")));
}

TEST_F(HeartbeatFixture, onePassProbesAtMostTheCapInMapOrderWithPendingDevicesFirst) {
    for (int n = 1; n <= 10; ++n)
        reach(peer(n));
    // Held back until all ten are due, so that the passes the losses ask for probe nothing yet.
    allowPasses(false);
    registry->onMdnsLost(peer(9).fingerprint, peer(9).ip, 41287);
    registry->onMdnsLost(peer(10).fingerprint, peer(10).ip, 41287);
    clock.advance(30s);
    allowPasses(true);
    pass();
    EXPECT_EQ(probes.infoCalls, (QStringList{QStringLiteral("10.0.0.9"), QStringLiteral("10.0.0.10"),
                                             QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2"),
                                             QStringLiteral("10.0.0.3"), QStringLiteral("10.0.0.4"),
                                             QStringLiteral("10.0.0.5"), QStringLiteral("10.0.0.6")}));
}

TEST_F(HeartbeatFixture, sessionPeersAreNeitherProbedNorPrunedNorCountedForTheRecheck) {
    const Device session = peer(1);
    reach(session);
    // Set before the loss, so that the loss already finds the device in a session and arms no
    // recheck.
    peers = {session.fingerprint};
    registry->onMdnsLost(session.fingerprint, session.ip, 41287);
    EXPECT_FALSE(heartbeat->isRecheckArmed());
    // Far past both the probe interval and the ten minutes of pruning, so only the session keeps
    // the device.
    clock.advance(3600s);
    probes.infoCalls.clear();
    pass();
    EXPECT_TRUE(probes.infoCalls.isEmpty());
    EXPECT_TRUE(registry->isKnownIp(session.ip));
}

TEST_F(HeartbeatFixture, aPassIsSkippedWhileItMayNotRunOrAScanRuns) {
    const Device device = peer(1);
    reach(device);
    // Due and without an answer, so a pass that ran by mistake would show as a probe and as a
    // removal.
    silence(device);
    clock.advance(30s);
    allowPasses(false);
    pass();
    allowPasses(true);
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
    // The tick at 15 s finds the device not yet due; the one at 30 s finds it due and probes.
    clock.advance(29s);
    EXPECT_TRUE(probes.infoCalls.isEmpty());
    clock.advance(1s);
    ASSERT_EQ(probes.infoCalls.size(), 1);
    EXPECT_TRUE(heartbeat->isPassRunning());
    // The timer ticks again at 45 s, and the direct call adds one more. Both meet the held pass,
    // so the number of probes stays at one.
    clock.advance(15s);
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
    // The loss makes the device due at once, although it was reached at this same moment.
    registry->onMdnsLost(first.fingerprint, first.ip, 41287);
    EXPECT_EQ(probes.infoCalls, QStringList{first.ip});

    probes.infoCalls.clear();
    probes.hold = true;
    registry->onMdnsLost(second.fingerprint, second.ip, 41287);
    ASSERT_EQ(probes.infoCalls, QStringList{second.ip});
    silence(first);
    // The pass for the second device is still held, so this loss cannot start one and arms the
    // recheck instead.
    registry->onMdnsLost(first.fingerprint, first.ip, 41287);
    EXPECT_TRUE(heartbeat->isRecheckArmed());
    // Lifted before the release, so that the probe of the recheck can end by itself. The clock has
    // not moved since arming, so the two seconds end at exactly 1999 ms + 1 ms.
    probes.hold = false;
    probes.release();
    clock.advance(1999ms);
    EXPECT_EQ(probes.infoCalls.size(), 1);
    clock.advance(1ms);
    EXPECT_EQ(probes.infoCalls, (QStringList{second.ip, first.ip}));
    EXPECT_FALSE(registry->isKnownIp(first.ip));
    EXPECT_FALSE(heartbeat->isRecheckArmed());
}

TEST_F(HeartbeatFixture, aProbeWhileDiscoveryIsHiddenSendsNothing) {
    registry->setDiscoverable(false);
    // The check still returns a result with the address and no device, so the caller sees the same
    // shape as for a peer that did not answer.
    const EndpointCheck check =
        test::waitFor(heartbeat->checkEndpoint(QStringLiteral("10.0.0.1"), 41287, QString()));
    EXPECT_EQ(check, (EndpointCheck{QStringLiteral("10.0.0.1"), std::nullopt}));
    EXPECT_TRUE(probes.infoCalls.isEmpty());
}

} // namespace
