#include "network/scan/ScanService.h"
#include "core/async/EventBoundary.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "fakes/FakeProbes.h"
#include "fakes/QtPrinters.h"
#include "support/NetworkTestContainer.h"
#include "network/heartbeat/Heartbeat.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/scan/AddressScanner.h"
#include "network/scan/EndpointRefresh.h"
#include "support/WaitFor.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class FakeScanEnvironment : public ScanEnvironment {
public:
    Settings settings() const override { return current; }
    bool serverRunning() const override { return running; }
    QStringList sweepAddresses() const override { return sweep; }
    FavoriteList favorites() const override { return favoriteList; }
    bool isDesktop() const override { return desktop; }
    void addLog(const QString& line) override { log.append(line); }
    QCoro::Task<> startBrowse() override {
        steps.append(QStringLiteral("browse"));
        co_return;
    }
    void announce(bool force, bool burst) override {
        steps.append(QStringLiteral("announce force=%1 burst=%2").arg(force).arg(burst));
    }

    Settings current{true, true, true, std::nullopt, 41287};
    bool running = true;
    QStringList sweep{QStringLiteral("192.168.1.7")};
    FavoriteList favoriteList;
    bool desktop = true;
    QStringList log;
    QStringList steps;
};

Device deviceAt(const QString& ip, int port = 41287, QString fingerprint = {}) {
    Device device;
    device.ip = ip;
    device.port = port;
    device.fingerprint = fingerprint.isEmpty()
                             ? QString(ip).remove(QLatin1Char('.')).leftJustified(40, QLatin1Char('f'))
                             : fingerprint;
    device.alias = QStringLiteral("Peer ") + ip;
    return device;
}

FavoriteDevice favoriteAt(const QString& ip, const QString& fingerprint) {
    FavoriteDevice favorite;
    favorite.id = fingerprint.left(8);
    favorite.ip = ip;
    favorite.port = 5000;
    favorite.fingerprint = fingerprint;
    favorite.alias = QStringLiteral("Favourite");
    return favorite;
}

class Scans : public ::testing::Test {
protected:
    Scans() {
        registry = net.container->read(nearbyDevicesProvider);
        log = net.container->read(networkLogProvider);
        heartbeat = std::make_unique<Heartbeat>(
            Heartbeat::Dependencies{*registry, probes, log, [this] { return peers; },
                                    [this] { return !refresh->isRunning(); }, net.clock, 8});
        refresh = std::make_unique<EndpointRefresh>(
            *registry, *heartbeat, [this] { return peers; }, net.clock, 85);
        scanner = std::make_unique<AddressScanner>(*registry, probes, 85);
        auto environmentOwned = std::make_unique<FakeScanEnvironment>();
        environment = environmentOwned.get();
        scans = std::make_unique<ScanService>(std::move(environmentOwned), *registry, *scanner, *refresh,
                                              net.clock);
    }

    // Runs a scan to its end, stepping the fake clock through its pause.
    void run(QCoro::Task<> scan) {
        bool done = false;
        runGuarded(
            [](QCoro::Task<> task, bool* finished) -> QCoro::Task<> {
                co_await std::move(task);
                *finished = true;
            }(std::move(scan), &done),
            [](std::exception_ptr) {});
        for (int i = 0; i < 10 && !done; ++i)
            net.clock->advance(ScanService::settlePause);
        ASSERT_TRUE(done);
    }

    void answerAt(const Device& device) {
        probes.answers[device.ip + QLatin1Char(':') + QString::number(device.port)] = device;
    }

    QStringList sweptIn(const QString& prefix) const {
        QStringList swept;
        for (const QString& ip : probes.addressCalls) {
            if (ip.startsWith(prefix))
                swept.append(ip);
        }
        return swept;
    }

    NetworkTestContainer net;
    std::shared_ptr<NearbyDevicesNotifier> registry;
    std::shared_ptr<NetworkLogNotifier> log;
    FakeProbes probes;
    QSet<QString> peers;
    std::unique_ptr<EndpointRefresh> refresh;
    std::unique_ptr<Heartbeat> heartbeat;
    std::unique_ptr<AddressScanner> scanner;
    FakeScanEnvironment* environment = nullptr;
    std::unique_ptr<ScanService> scans;
};

TEST_F(Scans,
       aLightSmartScanBrowsesAnnouncesPausesAndProbesFavouritesAndTheRangeButNeitherRefreshesNorSweeps) {
    const Device known = deviceAt(QStringLiteral("10.9.9.9"));
    registry->upsertDevice(known);
    environment->current.scanIpRange = QStringLiteral("10.0.0.10-12");
    environment->favoriteList = {favoriteAt(QStringLiteral("10.1.1.1"), QString(40, QLatin1Char('a')))};
    bool done = false;
    runGuarded(
        [](ScanService* s, bool* finished) -> QCoro::Task<> {
            co_await s->smartScan(true);
            *finished = true;
        }(scans.get(), &done),
        [](std::exception_ptr) {});
    EXPECT_TRUE(registry->state().scanningNow);
    EXPECT_EQ(environment->steps,
              (QStringList{QStringLiteral("browse"), QStringLiteral("announce force=1 burst=1")}));
    EXPECT_TRUE(probes.addressCalls.isEmpty()) << "the favourites wait for the pause";
    net.clock->advance(749ms);
    EXPECT_TRUE(probes.addressCalls.isEmpty());
    net.clock->advance(1ms);
    ASSERT_TRUE(done);
    EXPECT_EQ(probes.addressCalls, (QStringList{QStringLiteral("10.1.1.1"), QStringLiteral("10.0.0.10"),
                                                QStringLiteral("10.0.0.11"), QStringLiteral("10.0.0.12")}));
    EXPECT_TRUE(probes.infoCalls.isEmpty()) << "no endpoint refresh";
    EXPECT_FALSE(registry->state().scanningNow);
}

TEST_F(Scans, aFullSmartScanRefreshesThenSweepsWhenNoRangeRan) {
    const Device known = deviceAt(QStringLiteral("192.168.1.20"));
    registry->upsertDevice(known);
    answerAt(known);
    const Device found = deviceAt(QStringLiteral("192.168.1.30"));
    answerAt(found);
    environment->current.scanIpRange = QStringLiteral("10.0.0.0-0");
    run(scans->smartScan());
    EXPECT_EQ(probes.infoCalls, QStringList{known.ip});
    const QStringList swept = sweptIn(QStringLiteral("192.168.1."));
    EXPECT_EQ(swept.size(), 252) << "1 to 254 without the own .7 and the known .20";
    EXPECT_FALSE(swept.contains(QStringLiteral("192.168.1.7")));
    EXPECT_FALSE(swept.contains(QStringLiteral("192.168.1.20")));
    EXPECT_FALSE(swept.contains(QStringLiteral("192.168.1.0")));
    EXPECT_FALSE(swept.contains(QStringLiteral("192.168.1.255")));
    EXPECT_TRUE(registry->isKnownIp(found.ip));
    EXPECT_TRUE(registry->state().runningIps.isEmpty());
}

TEST_F(Scans, aRangeThatRanReplacesTheSweep) {
    environment->current.scanIpRange = QStringLiteral("10.0.0.10-12");
    run(scans->smartScan());
    EXPECT_EQ(probes.addressCalls, (QStringList{QStringLiteral("10.0.0.10"), QStringLiteral("10.0.0.11"),
                                                QStringLiteral("10.0.0.12")}));
}

TEST_F(Scans, nothingRunsWhileTheServerIsStoppedOrAnotherSmartScanRuns) {
    environment->running = false;
    run(scans->smartScan());
    EXPECT_FALSE(registry->state().scanningNow);
    environment->running = true;
    registry->setScanningNow(true);
    run(scans->smartScan());
    run(scans->quickScan(true));
    EXPECT_TRUE(registry->state().scanningNow) << "left as it was";
    EXPECT_TRUE(environment->steps.isEmpty());
    EXPECT_TRUE(probes.addressCalls.isEmpty());
}

TEST_F(Scans, aFailureEndsTheSmartScanWithALogLineAndResetsScanningNow) {
    environment->sweep = {QStringLiteral("not-an-address")};
    run(scans->smartScan());
    ASSERT_FALSE(environment->log.isEmpty());
    EXPECT_TRUE(environment->log.last().startsWith(QStringLiteral("[Scan] Smart scan failed: ")));
    EXPECT_FALSE(registry->state().scanningNow);
}

TEST_F(Scans, withoutFullNetScanNeitherRangeNorSweepRuns) {
    environment->current.fullNetScan = false;
    environment->current.mdnsScan = false;
    environment->current.multicastScan = false;
    environment->current.scanIpRange = QStringLiteral("10.0.0.10-12");
    run(scans->smartScan());
    EXPECT_TRUE(probes.addressCalls.isEmpty());
    EXPECT_TRUE(environment->steps.isEmpty());
}

TEST_F(Scans, aDesktopSweepsEverySubnetAtOnceWithASharedCap) {
    EXPECT_EQ(ScanService::sweepConcurrencyFor(2), 85);
    EXPECT_EQ(ScanService::sweepConcurrencyFor(4), 64);
    EXPECT_EQ(ScanService::sweepConcurrencyFor(300), 1);
    environment->sweep = {QStringLiteral("192.168.1.7"), QStringLiteral("192.168.1.9"),
                          QStringLiteral("10.0.0.3")};
    probes.hold = true;
    bool done = false;
    runGuarded(
        [](ScanService* s, bool* finished) -> QCoro::Task<> {
            co_await s->smartScan();
            *finished = true;
        }(scans.get(), &done),
        [](std::exception_ptr) {});
    net.clock->advance(ScanService::settlePause);
    EXPECT_EQ(registry->state().runningIps,
              (QSet<QString>{QStringLiteral("192.168.1.7"), QStringLiteral("10.0.0.3")}));
    EXPECT_EQ(probes.running, 2 * 85);
    for (int round = 0; round < 100 && !done; ++round)
        probes.release();
    ASSERT_TRUE(done);
    EXPECT_TRUE(registry->state().runningIps.isEmpty());
}

TEST_F(Scans, aSweepSkipsAnAddressThatBecameKnownWhileItWaited) {
    probes.hold = true;
    bool done = false;
    runGuarded(
        [](AddressScanner* s, QStringList exclusions, QString localIp, bool* finished) -> QCoro::Task<> {
            co_await s->scanLocalSubnet(exclusions, localIp, 41287, 1);
            *finished = true;
        }(scanner.get(), {QStringLiteral("192.168.1.3")}, QStringLiteral("192.168.1.7"), &done),
        [](std::exception_ptr) {});
    EXPECT_EQ(probes.addressCalls, QStringList{QStringLiteral("192.168.1.1")});
    registry->upsertDevice(deviceAt(QStringLiteral("192.168.1.2")));
    probes.hold = false;
    probes.release();
    ASSERT_TRUE(done);
    EXPECT_FALSE(probes.addressCalls.contains(QStringLiteral("192.168.1.2")));
    EXPECT_FALSE(probes.addressCalls.contains(QStringLiteral("192.168.1.3")));
    EXPECT_EQ(probes.addressCalls.size(), 251);
}

TEST_F(Scans, aSweepWithNothingLeftProbesOnlyTheOwnAddress) {
    QStringList everyone;
    for (int host = 1; host <= 254; ++host)
        everyone.append(QStringLiteral("192.168.1.%1").arg(host));
    test::waitFor(scanner->scanLocalSubnet(everyone, QStringLiteral("192.168.1.7"), 41287));
    EXPECT_EQ(probes.addressCalls, QStringList{QStringLiteral("192.168.1.7")});
}

TEST_F(Scans, aSecondSweepOfTheSameAddressDoesNotStartWhileOneRuns) {
    probes.hold = true;
    runGuarded(scanner->scanLocalSubnet({}, QStringLiteral("192.168.1.7"), 41287, 1),
               [](std::exception_ptr) {});
    test::waitFor(scanner->scanLocalSubnet({}, QStringLiteral("192.168.1.7"), 41287, 1));
    EXPECT_EQ(probes.addressCalls.size(), 1);
    probes.hold = false;
    probes.release();
}

TEST_F(Scans, favouritesAreProbedOncePerAddressUnlessTheRegistryKnowsIt) {
    const QString a(40, QLatin1Char('a'));
    const QString b(40, QLatin1Char('b'));
    registry->upsertDevice(deviceAt(QStringLiteral("10.0.0.3")));
    const FavoriteList favorites{
        favoriteAt(QStringLiteral("10.0.0.1"), a), favoriteAt(QStringLiteral("10.0.0.1"), b),
        favoriteAt(QStringLiteral("10.0.0.2"), b), favoriteAt(QStringLiteral("10.0.0.3"), a)};
    answerAt(deviceAt(QStringLiteral("10.0.0.2"), 5000, b));
    test::waitFor(scanner->probeFavorites(favorites));
    EXPECT_EQ(probes.addressCalls, (QStringList{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")}));
    EXPECT_EQ(probes.expectations, (QStringList{a, b}));
    EXPECT_TRUE(registry->isKnownIp(QStringLiteral("10.0.0.2")));
}

TEST_F(Scans, anUnforcedRefreshWithin20SecondsIsSkippedAndEveryRefreshWaitsForTheHeartbeat) {
    const Device device = deviceAt(QStringLiteral("10.0.0.1"));
    registry->upsertDevice(device);
    answerAt(device);
    test::waitFor(refresh->refreshKnownEndpoints());
    EXPECT_EQ(probes.infoCalls.size(), 1);
    net.clock->advance(5s);
    test::waitFor(refresh->refreshKnownEndpoints());
    EXPECT_EQ(probes.infoCalls.size(), 1);
    test::waitFor(refresh->refreshKnownEndpoints(true));
    EXPECT_EQ(probes.infoCalls.size(), 2);
    net.clock->advance(20s);
    // A pass that is running holds the refresh back until it is over.
    probes.hold = true;
    net.clock->advance(30s);
    heartbeat->heartbeatTick();
    ASSERT_TRUE(heartbeat->isPassRunning());
    bool refreshed = false;
    runGuarded(
        [](EndpointRefresh* r, bool* finished) -> QCoro::Task<> {
            co_await r->refreshKnownEndpoints();
            *finished = true;
        }(refresh.get(), &refreshed),
        [](std::exception_ptr) {});
    EXPECT_EQ(probes.infoCalls.size(), 3);
    probes.hold = false;
    probes.release();
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(probes.infoCalls.size(), 4);
}

TEST_F(Scans, aDeviceThatFailsTheRefreshIsRemovedAtOnceEvenWithARecentAnnouncement) {
    const Device device = deviceAt(QStringLiteral("10.0.0.1"));
    registry->upsertDevice(device);
    registry->markUdpPresence(device.fingerprint);
    peers = {};
    test::waitFor(refresh->refreshKnownEndpoints(true));
    EXPECT_FALSE(registry->isKnownIp(device.ip));
}

TEST_F(Scans, theRefreshLeavesSessionPeersAlone) {
    const Device device = deviceAt(QStringLiteral("10.0.0.1"));
    registry->upsertDevice(device);
    peers = {device.fingerprint};
    test::waitFor(refresh->refreshKnownEndpoints(true));
    EXPECT_TRUE(probes.infoCalls.isEmpty());
    EXPECT_TRUE(registry->isKnownIp(device.ip));
}

TEST_F(Scans, aQuickScanRefreshesAndAnnouncesWithoutBurstAndProbesFavouritesOnlyWhenForced) {
    environment->favoriteList = {favoriteAt(QStringLiteral("10.1.1.1"), QString(40, QLatin1Char('a')))};
    run(scans->quickScan());
    EXPECT_TRUE(probes.addressCalls.isEmpty());
    EXPECT_EQ(environment->steps, QStringList{QStringLiteral("announce force=0 burst=0")});
    run(scans->quickScan(true));
    EXPECT_EQ(probes.addressCalls, QStringList{QStringLiteral("10.1.1.1")});
    EXPECT_EQ(environment->steps.last(), QStringLiteral("announce force=1 burst=0"));
    EXPECT_FALSE(registry->state().scanningNow);
}

TEST_F(Scans, anAnnouncedCallerIsProbedAndRecordedUnlessTheRegistryHasItThere) {
    const Device caller = deviceAt(QStringLiteral("10.0.0.5"), 5000);
    answerAt(caller);
    test::waitFor(scanner->registerAnnouncedDevice(caller.ip, 5000, caller.fingerprint.toUpper()));
    EXPECT_TRUE(registry->isKnownIp(caller.ip));
    EXPECT_EQ(probes.expectations, QStringList{caller.fingerprint.toUpper()});
    test::waitFor(scanner->registerAnnouncedDevice(caller.ip, 5000, caller.fingerprint.toUpper()));
    test::waitFor(scanner->registerAnnouncedDevice(caller.ip, 5000, std::nullopt));
    EXPECT_EQ(probes.addressCalls.size(), 1);
    test::waitFor(scanner->registerAnnouncedDevice(caller.ip, 6000, std::nullopt));
    EXPECT_EQ(probes.addressCalls.size(), 2);
}

} // namespace
