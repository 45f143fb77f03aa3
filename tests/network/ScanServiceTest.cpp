/*
 * Runs the scans for nearby devices over an in-memory network and checks which addresses are
 * probed, in which order and when. A test first sets the settings, the favourites and the devices
 * that answer, then starts a scan and steps the fake clock through its pause. Scanner, refresh,
 * heartbeat and retries share one registry and one set of fake probes, so their effects show up in
 * the same call lists, which keep growing during a test. Setting the probes to hold freezes a scan
 * midway, until release lets it go on.
 */
#include "network/scan/ScanService.h"
#include "core/async/EventBoundary.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/ProviderContainer.h"
#include "fakes/FakeProbes.h"
#include "fakes/QtPrinters.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/favorites/FavoritesProvider.h"
#include "network/fixtures/DiscoveryWorld.h"
#include "network/heartbeat/Heartbeat.h"
#include "network/mdns/MdnsProvider.h"
#include "network/multicast/MulticastProvider.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/scan/AddressScanner.h"
#include "network/scan/EndpointRefresh.h"
#include "network/scan/MissingFavoritesRetry.h"
#include "network/server/ServerService.h"
#include "support/EventLoopWait.h"
#include "support/WaitFor.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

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

// The pairId is left unset, which makes this an unpaired favourite. Its port 5000 differs from
// deviceAt's default, so an answer meant for a favourite must be registered with port 5000.
FavoriteDevice favoriteAt(const QString& ip, const QString& fingerprint) {
    FavoriteDevice favorite;
    favorite.id = fingerprint.left(8);
    favorite.ip = ip;
    favorite.port = 5000;
    favorite.fingerprint = fingerprint;
    favorite.alias = QStringLiteral("Favourite");
    return favorite;
}

// The scans of a computer at 192.168.1.7 whose server runs, with the settings' defaults: DNS-SD,
// multicast and the full net scan on, port 41287. The heartbeat, the refresh and the scanner are made
// here, so that no heartbeat timer runs; DNS-SD and multicast are the program's, over a daemon and one
// interface in memory.
class Scans : public ::testing::Test {
protected:
    Scans() {
        world.setLocalAddresses({QStringLiteral("192.168.1.7")});
        world.interfaces->list->append(
            fakeInterface(QStringLiteral("eth0"), {QHostAddress(QStringLiteral("192.168.1.7"))}));
        startServer();
        registry = world.registry();
        ProviderContainer& container = world.container();
        // Heartbeat and refresh need each other. The heartbeat gets the refresh through a lazy
        // lookup of the member, because that member is still null here and is filled by the next
        // statement. The peers are also read through a function, so a test can change the set
        // later.
        heartbeat = std::make_shared<Heartbeat>(
            Heartbeat::Dependencies{registry, Lazy<DiscoveryProbes>::of(world.probes), world.networkLog(),
                                    [this] { return peers; }, Lazy<ServerService>::of(world.server()),
                                    Lazy<EndpointRefresh>([this] { return refresh; }), world.clock, 8});
        refresh = std::make_shared<EndpointRefresh>(
            EndpointRefresh::Dependencies{registry, heartbeat, [this] { return peers; }, world.clock, 85});
        scanner = std::make_shared<AddressScanner>(
            AddressScanner::Dependencies{registry, Lazy<DiscoveryProbes>::of(world.probes), 85});
        // The retries use the same scanner as the scans, so their probes land in the same
        // addressCalls list and a test can count both together.
        retry = std::make_shared<MissingFavoritesRetry>(
            MissingFavoritesRetry::Dependencies{registry, container.read(favoritesProvider), scanner,
                                                Lazy<ServerService>::of(world.server()), world.clock});
        scans = std::make_unique<ScanService>(ScanService::Dependencies{
            world.settings(), Lazy<ServerService>::of(world.server()), world.networkState(),
            container.read(favoritesProvider), world.networkLog(), Lazy<MdnsService>([this, &container] {
                // The flag is read when the scan asks for the service, not when the fixture is
                // built, so a test can still set it in its body.
                if (mdnsFails)
                    throw std::runtime_error("DNS-SD daemon went away");
                return container.read(mdnsProvider);
            }),
            Lazy<MulticastService>::fromProvider(container, multicastProvider), registry, scanner, refresh,
            world.clock, retry});
    }

    // The server starts without browsing, so that each browse seen here is a scan's.
    void startServer() {
        test::waitFor(world.settings()->setMdnsScan(false));
        world.startServer();
        test::waitFor(world.settings()->setMdnsScan(true));
    }
    // Adds or updates the given favourites and leaves earlier ones in place. A test that needs a
    // smaller list has to remove the others itself.
    void setFavorites(const FavoriteList& favorites) {
        for (const FavoriteDevice& favorite : favorites)
            test::waitFor(world.container().get(favoritesProvider).dispatch(UpsertFavoriteAction{favorite}));
    }
    void setScanIpRange(const QString& range) { test::waitFor(world.settings()->setScanIpRange(range)); }
    std::size_t browses() const { return world.dnsSd->browsers.size(); }
    std::size_t datagrams() const { return world.network->sent.size(); }

    // Runs a scan to its end, stepping the fake clock through its pause.
    void run(QCoro::Task<> scan) {
        // The task has already run up to its first suspension when it arrives here, as QCoro tasks
        // start at once. A scan that throws never sets done and fails the check at the end.
        bool done = false;
        // The coroutine lambda takes its data as parameters instead of captures. Captures would
        // live in the temporary closure, which is gone after this statement, while the coroutine
        // may still be suspended.
        runGuarded(
            [](QCoro::Task<> task, bool* finished) -> QCoro::Task<> {
                co_await std::move(task);
                *finished = true;
            }(std::move(scan), &done),
            [](std::exception_ptr) {});
        // Stops as soon as the scan is done, so the clock moves no further than needed. Tests that
        // measure time after a scan rely on that.
        for (int i = 0; i < 10 && !done; ++i)
            world.clock->advance(ScanService::settlePause);
        ASSERT_TRUE(done);
    }

    void answerAt(const Device& device) {
        probes.answers[device.ip + QLatin1Char(':') + QString::number(device.port)] = device;
    }

    // Keeps the order of the probes. The prefix should end with a dot, since 192.168.1 without it
    // would also match 192.168.10.5.
    QStringList sweptIn(const QString& prefix) const {
        QStringList swept;
        for (const QString& ip : probes.addressCalls) {
            if (ip.startsWith(prefix))
                swept.append(ip);
        }
        return swept;
    }

    // Declared first, because the reference below is bound to its probes, and so destroyed last,
    // after the objects that use it.
    DiscoveryWorld world;
    FakeProbes& probes = *world.probes;
    std::shared_ptr<NearbyDevicesNotifier> registry;
    // Holds fingerprints, not addresses. The lambdas given to the heartbeat and the refresh return
    // a copy of its current content.
    QSet<QString> peers;
    bool mdnsFails = false;
    std::shared_ptr<EndpointRefresh> refresh;
    std::shared_ptr<Heartbeat> heartbeat;
    std::shared_ptr<AddressScanner> scanner;
    std::shared_ptr<MissingFavoritesRetry> retry;
    std::unique_ptr<ScanService> scans;
};

// A pairId is what sets a paired favourite apart; here it is the last eight characters of the
// fingerprint.
FavoriteDevice pairedFavoriteAt(const QString& ip, const QString& fingerprint) {
    FavoriteDevice favorite = favoriteAt(ip, fingerprint);
    favorite.pairId = fingerprint.right(8);
    return favorite;
}

TEST_F(Scans,
       aLightSmartScanBrowsesAnnouncesPausesAndProbesFavouritesAndTheRangeButNeitherRefreshesNorSweeps) {
    // A listed device gives a refresh something to ask, so the empty infoCalls at the end shows
    // that none took place.
    const Device known = deviceAt(QStringLiteral("10.9.9.9"));
    registry->upsertDevice(known);
    setScanIpRange(QStringLiteral("10.0.0.10-12"));
    setFavorites({favoriteAt(QStringLiteral("10.1.1.1"), QString(40, QLatin1Char('a')))});
    bool done = false;
    // Started without run(), which would step over the pause that the following checks look into.
    runGuarded(
        [](ScanService* s, bool* finished) -> QCoro::Task<> {
            co_await s->smartScan(true);
            *finished = true;
        }(scans.get(), &done),
        [](std::exception_ptr) {});
    EXPECT_TRUE(registry->state().scanningNow);
    EXPECT_EQ(browses(), 1u);
    EXPECT_EQ(datagrams(), 1u) << "the announcement's first copy";
    EXPECT_TRUE(probes.addressCalls.isEmpty()) << "the favourites wait for the pause";
    // The pause lasts 750 ms. At 749 ms the announcement's three copies are out but nothing has
    // been probed; the last millisecond releases the probes.
    world.clock->advance(749ms);
    EXPECT_TRUE(probes.addressCalls.isEmpty());
    EXPECT_EQ(datagrams(), 3u) << "a burst";
    world.clock->advance(1ms);
    ASSERT_TRUE(done);
    // The favourite comes before the range, whose bounds are both included: 10-12 gives three
    // addresses. No address of 192.168.1 appears, so a light scan does not sweep.
    EXPECT_EQ(probes.addressCalls, (QStringList{QStringLiteral("10.1.1.1"), QStringLiteral("10.0.0.10"),
                                                QStringLiteral("10.0.0.11"), QStringLiteral("10.0.0.12")}));
    EXPECT_TRUE(probes.infoCalls.isEmpty()) << "no endpoint refresh";
    EXPECT_FALSE(registry->state().scanningNow);
}

TEST_F(Scans, aFullSmartScanRefreshesThenSweepsWhenNoRangeRan) {
    const Device known = deviceAt(QStringLiteral("192.168.1.20"));
    registry->upsertDevice(known);
    // A listed device that does not answer the refresh is dropped from the registry. This one has
    // to stay, so that the sweep has a known address to skip.
    answerAt(known);
    const Device found = deviceAt(QStringLiteral("192.168.1.30"));
    answerAt(found);
    // This range leads to no range scan, so the sweep of the own subnet takes place. The next test
    // shows a usable range replacing it.
    setScanIpRange(QStringLiteral("10.0.0.0-0"));
    run(scans->smartScan());
    // Known devices are asked through the info call and new addresses through the address call, so
    // the two lists separate the refresh from the sweep.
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
    setScanIpRange(QStringLiteral("10.0.0.10-12"));
    run(scans->smartScan());
    // The comparison covers the whole list, so a single swept address of the own subnet would fail
    // it.
    EXPECT_EQ(probes.addressCalls, (QStringList{QStringLiteral("10.0.0.10"), QStringLiteral("10.0.0.11"),
                                                QStringLiteral("10.0.0.12")}));
}

TEST_F(Scans, nothingRunsWhileTheServerIsStoppedOrAnotherSmartScanRuns) {
    world.stopServer();
    run(scans->smartScan());
    EXPECT_FALSE(registry->state().scanningNow);
    startServer();
    // Setting the flag by hand stands in for another smart scan in progress. Even a forced quick
    // scan gives way to it, and neither call may clear a flag it did not set.
    registry->setScanningNow(true);
    run(scans->smartScan());
    run(scans->quickScan(true));
    EXPECT_TRUE(registry->state().scanningNow) << "left as it was";
    // These counts start with the fixture, so they cover the attempt with the stopped server as
    // well as the two with the flag set.
    EXPECT_EQ(browses(), 0u);
    EXPECT_EQ(datagrams(), 0u);
    EXPECT_TRUE(probes.addressCalls.isEmpty());
}

TEST_F(Scans, aFailureEndsTheSmartScanWithALogLineAndResetsScanningNow) {
    mdnsFails = true;
    // run() requires the task to end normally, so this also shows that smartScan keeps the
    // exception to itself and only logs it.
    run(scans->smartScan());
    ASSERT_FALSE(world.logLines().isEmpty());
    EXPECT_EQ(world.logLines().last(), QStringLiteral("[Scan] Smart scan failed: DNS-SD daemon went away"));
    EXPECT_FALSE(registry->state().scanningNow);
}

TEST_F(Scans, withoutFullNetScanNeitherRangeNorSweepRuns) {
    test::waitFor(world.settings()->setFullNetScan(false));
    test::waitFor(world.settings()->setMdnsScan(false));
    test::waitFor(world.settings()->setMulticastScan(false));
    // A usable range is set to show that the full net scan switch rules over it.
    setScanIpRange(QStringLiteral("10.0.0.10-12"));
    run(scans->smartScan());
    EXPECT_TRUE(probes.addressCalls.isEmpty());
    EXPECT_EQ(browses(), 0u);
    EXPECT_EQ(datagrams(), 0u);
}

TEST_F(Scans, aDesktopSweepsEverySubnetAtOnceWithASharedCap) {
    // Two sweeps get 85 probes each, four get 64 each, which is 256 together, and 300 still get
    // one each instead of none.
    EXPECT_EQ(ScanService::sweepConcurrencyFor(2), 85);
    EXPECT_EQ(ScanService::sweepConcurrencyFor(4), 64);
    EXPECT_EQ(ScanService::sweepConcurrencyFor(300), 1);
    // The first two addresses lie in one subnet, which is swept once, under the first of them.
    // That is why .9 is missing from runningIps below.
    world.setLocalAddresses(
        {QStringLiteral("192.168.1.7"), QStringLiteral("192.168.1.9"), QStringLiteral("10.0.0.3")});
    // Held probes stay open, so the number running at once can be read as the cap: 85 for each of
    // the two subnets, 170 together.
    probes.hold = true;
    bool done = false;
    runGuarded(
        [](ScanService* s, bool* finished) -> QCoro::Task<> {
            co_await s->smartScan();
            *finished = true;
        }(scans.get(), &done),
        [](std::exception_ptr) {});
    world.clock->advance(ScanService::settlePause);
    EXPECT_EQ(registry->state().runningIps,
              (QSet<QString>{QStringLiteral("192.168.1.7"), QStringLiteral("10.0.0.3")}));
    EXPECT_EQ(probes.running, 2 * 85);
    // Holding stays on, so probes started after a release are held in turn and the sweeps need
    // several rounds. The limit keeps a sweep that never ends from hanging the test.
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
            // The last argument allows one probe at a time, so .1 is in flight while the other
            // addresses wait their turn.
            co_await s->scanLocalSubnet(exclusions, localIp, 41287, 1);
            *finished = true;
        }(scanner.get(), {QStringLiteral("192.168.1.3")}, QStringLiteral("192.168.1.7"), &done),
        [](std::exception_ptr) {});
    EXPECT_EQ(probes.addressCalls, QStringList{QStringLiteral("192.168.1.1")});
    registry->upsertDevice(deviceAt(QStringLiteral("192.168.1.2")));
    // Holding is switched off before the release, so that the remaining probes run through without
    // being stopped one by one.
    probes.hold = false;
    probes.release();
    ASSERT_TRUE(done);
    EXPECT_FALSE(probes.addressCalls.contains(QStringLiteral("192.168.1.2")));
    EXPECT_FALSE(probes.addressCalls.contains(QStringLiteral("192.168.1.3")));
    // Of 254 hosts the sweep leaves out three: the own .7, the excluded .3 and .2, which was
    // listed during the wait.
    EXPECT_EQ(probes.addressCalls.size(), 251);
}

TEST_F(Scans, aSweepWithNothingLeftProbesOnlyTheOwnAddress) {
    // The exclusions cover all 254 hosts, the own one included. The own address, otherwise
    // skipped, is then still probed once.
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
    // The first sweep is held at its first probe, so this wait can only end because the second
    // call returns without sweeping.
    test::waitFor(scanner->scanLocalSubnet({}, QStringLiteral("192.168.1.7"), 41287, 1));
    EXPECT_EQ(probes.addressCalls.size(), 1);
    // Lets the first sweep finish before the fixture is torn down.
    probes.hold = false;
    probes.release();
}

TEST_F(Scans, favouritesAreProbedOncePerAddressUnlessTheRegistryKnowsIt) {
    const QString a(40, QLatin1Char('a'));
    const QString b(40, QLatin1Char('b'));
    registry->upsertDevice(deviceAt(QStringLiteral("10.0.0.3")));
    // The first two share an address, and only the first of them is probed, with fingerprint a
    // expected. The last is skipped because its address is listed, although the listed device has
    // another port and fingerprint.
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
    world.clock->advance(5s);
    test::waitFor(refresh->refreshKnownEndpoints());
    EXPECT_EQ(probes.infoCalls.size(), 1);
    // Forcing overrides the time limit: only 5 seconds have passed since the last refresh that
    // ran.
    test::waitFor(refresh->refreshKnownEndpoints(true));
    EXPECT_EQ(probes.infoCalls.size(), 2);
    world.clock->advance(20s);
    // A pass that is running holds the refresh back until it is over.
    probes.hold = true;
    world.clock->advance(30s);
    heartbeat->heartbeatTick();
    ASSERT_TRUE(heartbeat->isPassRunning());
    // The last refresh was 50 seconds ago, so the time limit no longer applies and only the
    // running heartbeat pass can hold this one back.
    bool refreshed = false;
    runGuarded(
        [](EndpointRefresh* r, bool* finished) -> QCoro::Task<> {
            co_await r->refreshKnownEndpoints();
            *finished = true;
        }(refresh.get(), &refreshed),
        [](std::exception_ptr) {});
    // The third call is the heartbeat's own. The refresh adds the fourth after the pass has ended.
    EXPECT_EQ(probes.infoCalls.size(), 3);
    probes.hold = false;
    probes.release();
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(probes.infoCalls.size(), 4);
}

TEST_F(Scans, aDeviceThatFailsTheRefreshIsRemovedAtOnceEvenWithARecentAnnouncement) {
    // No answer is registered for this device, so it fails its first refresh. The recent UDP
    // presence does not keep it listed.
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
    // The device would not answer and would be dropped if it were asked. It stays because its
    // fingerprint is among the peers, and no call is made at all.
    peers = {device.fingerprint};
    test::waitFor(refresh->refreshKnownEndpoints(true));
    EXPECT_TRUE(probes.infoCalls.isEmpty());
    EXPECT_TRUE(registry->isKnownIp(device.ip));
}

TEST_F(Scans, aQuickScanRefreshesAndAnnouncesWithoutBurstAndProbesFavouritesOnlyWhenForced) {
    setFavorites({favoriteAt(QStringLiteral("10.1.1.1"), QString(40, QLatin1Char('a')))});
    run(scans->quickScan());
    EXPECT_TRUE(probes.addressCalls.isEmpty());
    EXPECT_EQ(datagrams(), 1u) << "one copy";
    run(scans->quickScan());
    EXPECT_EQ(datagrams(), 1u) << "unforced, within ten seconds of the last";
    // Forcing lifts the ten-second limit on announcements and adds the favourites, yet sends one
    // copy where a smart scan sends three.
    run(scans->quickScan(true));
    EXPECT_EQ(probes.addressCalls, QStringList{QStringLiteral("10.1.1.1")});
    EXPECT_EQ(datagrams(), 2u) << "forced, one copy";
    EXPECT_EQ(browses(), 0u);
    EXPECT_FALSE(registry->state().scanningNow);
}

TEST_F(Scans, anAnnouncedCallerIsProbedAndRecordedUnlessTheRegistryHasItThere) {
    const Device caller = deviceAt(QStringLiteral("10.0.0.5"), 5000);
    answerAt(caller);
    test::waitFor(scanner->registerAnnouncedDevice(caller.ip, 5000, caller.fingerprint.toUpper()));
    EXPECT_TRUE(registry->isKnownIp(caller.ip));
    EXPECT_EQ(probes.expectations, QStringList{caller.fingerprint.toUpper()});
    // Neither call probes again. The upper-case fingerprint matches the lower-case one in the
    // registry, and without a fingerprint the address and port are enough.
    test::waitFor(scanner->registerAnnouncedDevice(caller.ip, 5000, caller.fingerprint.toUpper()));
    test::waitFor(scanner->registerAnnouncedDevice(caller.ip, 5000, std::nullopt));
    EXPECT_EQ(probes.addressCalls.size(), 1);
    // The same address with another port counts as a new place, so it is probed although the
    // device is listed.
    test::waitFor(scanner->registerAnnouncedDevice(caller.ip, 6000, std::nullopt));
    EXPECT_EQ(probes.addressCalls.size(), 2);
}

// After an outage: the scan that follows a session's end ran while the network was down and found
// nobody. The paired favourite it missed is probed again on every heartbeat period, and listed again
// in the first one after the network is back; then the retries stop.
TEST_F(Scans, aPairedFavouriteThatAScanMissedIsProbedEachHeartbeatPeriodUntilTheNetworkIsBack) {
    const FavoriteDevice favorite =
        pairedFavoriteAt(QStringLiteral("10.1.1.1"), QString(40, QLatin1Char('a')));
    setFavorites({favorite});
    run(scans->quickScan(true));
    ASSERT_EQ(probes.addressCalls, QStringList{favorite.ip});
    EXPECT_TRUE(retry->isArmed());

    world.clock->advance(MissingFavoritesRetry::period - 1ms);
    EXPECT_EQ(probes.addressCalls.size(), 1);
    world.clock->advance(1ms);
    // Waiting for the retry to be armed again matters as much as the probe: a clock step taken
    // before that would not count towards the next period.
    ASSERT_TRUE(processEventsUntil([&] { return probes.addressCalls.size() == 2 && retry->isArmed(); }));
    EXPECT_FALSE(registry->isKnownIp(favorite.ip));

    // The network is back.
    answerAt(deviceAt(favorite.ip, favorite.port, favorite.fingerprint));
    world.clock->advance(MissingFavoritesRetry::period);
    ASSERT_TRUE(processEventsUntil([&] { return registry->isKnownIp(favorite.ip); }));
    EXPECT_FALSE(retry->isArmed());
    world.clock->advance(MissingFavoritesRetry::period * 4);
    // Three probes in all: the scan's, one failed retry and the one that found the device. Four
    // more periods add none.
    EXPECT_EQ(probes.addressCalls.size(), 3);
}

TEST_F(Scans, onlyAPairedFavouriteThatNoListedDeviceIsStartsTheRetries) {
    const QString fingerprint(40, QLatin1Char('b'));
    struct Case {
        const char* name;
        FavoriteDevice favorite;
        bool listed;
        bool retried;
    };
    // The three favourites share one fingerprint, so they are told apart only by the pairId and by
    // whether a device with that fingerprint is listed.
    const Case cases[] = {
        {"a paired favourite that is missing", pairedFavoriteAt(QStringLiteral("10.1.1.2"), fingerprint),
         false, true},
        {"an unpaired one", favoriteAt(QStringLiteral("10.1.1.2"), fingerprint), false, false},
        {"a paired one listed at another address", pairedFavoriteAt(QStringLiteral("10.1.1.2"), fingerprint),
         true, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Clears what the previous round left, since the favourites are only added to and the
        // listed device would otherwise stay.
        test::waitFor(world.container().get(favoritesProvider).dispatch(RemoveFavoriteAction{fingerprint}));
        registry->removeDevice(QStringLiteral("10.1.1.3"));
        setFavorites({each.favorite});
        // The listed device carries the fingerprint in upper case and sits at another address than
        // the favourite. The match goes by fingerprint, without regard to case.
        if (each.listed) {
            // It answers the scan's refresh of the listed devices, too.
            const Device listed = deviceAt(QStringLiteral("10.1.1.3"), 5000, fingerprint.toUpper());
            answerAt(listed);
            registry->upsertDevice(listed);
        }
        run(scans->quickScan(true));
        // The first case leaves the retries armed and the second expects them off, so an armed
        // state must not carry over.
        EXPECT_EQ(retry->isArmed(), each.retried);
    }
}

// A retry waits while a smart scan runs, which probes the favourites itself, and while the server is
// stopped; it probes again a period later.
TEST_F(Scans, aRetryWaitsForTheNextPeriodWhileASmartScanRunsOrTheServerIsStopped) {
    const FavoriteDevice favorite =
        pairedFavoriteAt(QStringLiteral("10.1.1.1"), QString(40, QLatin1Char('a')));
    setFavorites({favorite});
    run(scans->quickScan(true));
    ASSERT_TRUE(retry->isArmed());

    registry->setScanningNow(true);
    world.clock->advance(MissingFavoritesRetry::period);
    // The count stays at the scan's own probe. The period ran out unused and the retry is armed
    // for another one.
    EXPECT_EQ(probes.addressCalls.size(), 1);
    EXPECT_TRUE(retry->isArmed());
    registry->setScanningNow(false);

    test::waitFor(world.server()->stop());
    world.clock->advance(MissingFavoritesRetry::period);
    EXPECT_EQ(probes.addressCalls.size(), 1);
    EXPECT_TRUE(retry->isArmed());
    startServer();
    world.clock->advance(MissingFavoritesRetry::period);
    // The second probe is the first one a retry made, after two periods in which it was held back.
    ASSERT_TRUE(processEventsUntil([&] { return probes.addressCalls.size() == 2; }));
}

} // namespace
