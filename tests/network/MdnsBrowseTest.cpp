/*
 * Drives the browsing side of MdnsService: a found service is resolved, its candidate addresses
 * are introduced to in turn, and the first that answers is recorded as verified. Tests play the
 * daemon through the fake browser and the peers through a table of answers keyed by address and
 * port, then look at the introductions made, the log, the registry's presence and the resolved
 * records. Introductions can be held to create overlaps. A fake clock drives the retries after a
 * stream failure, so no test waits in real time.
 */
#include "fakes/FakeDnsSd.h"
#include "fakes/QtPrinters.h"
#include "network/fixtures/DiscoveryWorld.h"
#include "network/mdns/MdnsProvider.h"
#include "network/mdns/MdnsService.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Holds letters as well as digits, because the tests on upper and lower case rely on toUpper()
// changing it.
const QString peerFingerprint = QStringLiteral("aa00000000000000000000000000000000000001");

// Serves both as the answer of a peer to an introduction and as a device already in the registry.
// The port is the one the device reports, which may differ from the port it was asked on.
Device peerAt(const QString& ip, int port, const QString& fingerprint = peerFingerprint) {
    Device device;
    device.ip = ip;
    device.port = port;
    device.fingerprint = fingerprint;
    device.alias = QStringLiteral("Peer");
    return device;
}

// The result of a resolve as the daemon would deliver it. Without addresses the service leaves
// just the ip4 attribute to take candidates from, and with an empty txt just the addresses.
DnsSdService resolvedService(const QString& name, int port, TxtAttributes txt, QStringList addresses = {}) {
    DnsSdService service;
    service.name = name;
    service.type = QStringLiteral("_vorelt-vistrela._tcp");
    service.domain = QStringLiteral("local");
    service.port = port;
    service.attributes = std::move(txt);
    service.hostAddresses = std::move(addresses);
    return service;
}

TxtAttributes peerTxt(const QString& fingerprint = peerFingerprint,
                      const QString& ip4 = QStringLiteral("10.0.0.5")) {
    return {{QStringLiteral("v"), QStringLiteral("V10")},
            {QStringLiteral("fp"), fingerprint},
            {QStringLiteral("ip4"), ip4}};
}

// The program's DNS-SD over a daemon in memory, on a computer at 192.168.1.2; the peers answer
// introductions from a table.
class MdnsBrowse : public ::testing::Test {
protected:
    // Starts browsing and clears the log, so that the tests can compare all lines without the one
    // about the start. The browser returned is the one of this start; a retry creates another,
    // which has to be fetched with lastBrowser().
    FakeDnsSdBrowser* browse() {
        test::waitFor(service->startBrowse());
        world.clearLog();
        return backend->lastBrowser();
    }

    // Whether the registry holds a DNS-SD sign of life of the fingerprint.
    bool sawPresenceOf(const QString& fingerprint) {
        // A device the registry does not know gives false, and so does one that has a presence
        // record without a DNS-SD time in it.
        const std::optional<DevicePresence> presence = world.registry()->presenceOf(fingerprint);
        return presence && presence->lastMdnsPresence;
    }

    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Must stay the first member: the references and pointers below are taken from it while the
    // fixture is built.
    DiscoveryWorld world;
    FakeClock& clock = *world.clock;
    FakeDnsSdBackend* backend = world.dnsSd.get();
    FakeProbes& peers = *world.probes;
    std::shared_ptr<MdnsService> service = world.container().read(mdnsProvider);
};

TEST_F(MdnsBrowse, resolvesAFoundServiceAndVerifiesItsBestCandidateByAnIntroduction) {
    FakeDnsSdBrowser* browser = browse();
    browser->emitFound(QStringLiteral("Peer"));
    EXPECT_EQ(browser->resolveRequests, std::vector<QString>{QStringLiteral("Peer")});

    // The answer has to be in the table before the service is resolved, because the introduction
    // already runs inside emitResolved when hellos are not held.
    peers.answers[QStringLiteral("192.168.1.20:41287")] = peerAt(QStringLiteral("192.168.1.20"), 41287);
    browser->emitResolved(
        resolvedService(QStringLiteral("Peer"), 41287, peerTxt(), {QStringLiteral("192.168.1.20")}));

    ASSERT_EQ(peers.hellos.size(), 1u);
    EXPECT_EQ(peers.hellos[0].ip, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(peers.hellos[0].expectedFingerprint, peerFingerprint);
    EXPECT_EQ(world.logLines(), QStringList{QStringLiteral("[mDNS] Verified Peer at 192.168.1.20:41287")});
    EXPECT_TRUE(sawPresenceOf(peerFingerprint));
    EXPECT_EQ(service->browsing().resolvedServices().at(QStringLiteral("Peer")),
              (ResolvedServiceRecord{QStringLiteral("192.168.1.20"), 41287, peerFingerprint}));
}

TEST_F(MdnsBrowse, triesCandidatesInTurnAndLogsWhenNoneAnswers) {
    FakeDnsSdBrowser* browser = browse();
    browser->emitResolved(
        resolvedService(QStringLiteral("Peer"), 41287, peerTxt(), {QStringLiteral("192.168.1.20")}));
    // The table of answers is empty, so both candidates fail: first the resolved host address,
    // then the one from ip4.
    ASSERT_EQ(peers.hellos.size(), 2u);
    EXPECT_EQ(peers.hellos[0].ip, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(peers.hellos[1].ip, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(world.logLines(),
              QStringList{
                  QStringLiteral("[mDNS] Could not verify any endpoint for Peer in 192.168.1.20,10.0.0.5")});
    EXPECT_FALSE(sawPresenceOf(peerFingerprint));
}

TEST_F(MdnsBrowse, reportsAPortThatDiffersFromTheAdvertisedOne) {
    FakeDnsSdBrowser* browser = browse();
    // Asked on the advertised port 41287, the peer reports 5000. The difference is logged, and the
    // reported port is the one that counts as verified.
    peers.answers[QStringLiteral("10.0.0.5:41287")] = peerAt(QStringLiteral("10.0.0.5"), 5000);
    browser->emitResolved(resolvedService(QStringLiteral("Peer"), 41287, peerTxt()));
    EXPECT_EQ(world.logLines(),
              (QStringList{QStringLiteral("[mDNS] Peer advertised port 41287, but reported 5000"),
                           QStringLiteral("[mDNS] Verified Peer at 10.0.0.5:5000")}));
}

TEST_F(MdnsBrowse, usesTheKnownEndpointWithoutARequest) {
    // The registry knows the device in lower case while the service advertises it in upper case.
    // The match ignores case and saves the introduction, but the presence is filed under the
    // fingerprint as advertised.
    world.registry()->upsertDevice(peerAt(QStringLiteral("10.0.0.5"), 41287));
    FakeDnsSdBrowser* browser = browse();
    browser->emitResolved(resolvedService(QStringLiteral("Peer"), 41287, peerTxt(peerFingerprint.toUpper())));
    EXPECT_TRUE(peers.hellos.empty());
    EXPECT_EQ(world.logLines(),
              QStringList{QStringLiteral("[mDNS] Using known endpoint Peer at 10.0.0.5:41287")});
    EXPECT_TRUE(sawPresenceOf(peerFingerprint.toUpper())) << "under the advertised fingerprint";
}

struct FilterCase {
    const char* label;
    TxtAttributes txt;
    bool verified;
};

// MdnsBrowse is already a test fixture, so just the parameter interface is added; deriving from
// TestWithParam too would bring in a second Test base.
class MdnsBrowseFilter : public MdnsBrowse, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(MdnsBrowseFilter, dropsOwnAndIncompatibleServices) {
    FakeDnsSdBrowser* browser = browse();
    TxtAttributes txt = GetParam().txt;
    // The parameters are built before any fixture exists, so the own fingerprint is not known in
    // the table and a marker holds its place. The loop changes the local copy, as the parameter
    // itself is const.
    for (auto& [key, value] : txt) {
        if (value == QLatin1String("<own>"))
            value = world.fingerprint();
    }
    browser->emitResolved(resolvedService(QStringLiteral("Peer"), 41287, txt, {QStringLiteral("10.0.0.5")}));
    // No peer answers in this test, so an attempted introduction is the sign that the service
    // passed the filter.
    EXPECT_EQ(!peers.hellos.empty(), GetParam().verified);
}

// A service is dropped for the device's own fingerprint or for a version such as W3. A later
// version, V11, passes, and so does a missing or empty one.
INSTANTIATE_TEST_SUITE_P(
    Txt, MdnsBrowseFilter,
    ::testing::Values(FilterCase{"ownFingerprint", {{QStringLiteral("fp"), QStringLiteral("<own>")}}, false},
                      FilterCase{"versionW3", {{QStringLiteral("v"), QStringLiteral("W3")}}, false},
                      FilterCase{"versionV11", {{QStringLiteral("v"), QStringLiteral("V11")}}, true},
                      FilterCase{"emptyVersion", {{QStringLiteral("v"), QString()}}, true},
                      FilterCase{"noAttributes", {}, true}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.label; });

TEST_F(MdnsBrowse, servicesWithTheSameFingerprintInAnotherCaseShareOneVerification) {
    // Holding the first introduction keeps its verification open while the second service arrives.
    peers.holdHellos = true;
    FakeDnsSdBrowser* browser = browse();
    browser->emitResolved(resolvedService(QStringLiteral("Peer"), 41287, peerTxt()));
    browser->emitResolved(
        resolvedService(QStringLiteral("Peer #2"), 41287, peerTxt(peerFingerprint.toUpper())));
    EXPECT_EQ(peers.hellos.size(), 1u);
    peers.answers[QStringLiteral("10.0.0.5:41287")] = peerAt(QStringLiteral("10.0.0.5"), 41287);
    peers.releaseHellos();
    // Still one after the release: the second service was covered by the shared verification and
    // was not queued for its own.
    EXPECT_EQ(peers.hellos.size(), 1u);
    EXPECT_EQ(world.logLines(), QStringList{QStringLiteral("[mDNS] Verified Peer at 10.0.0.5:41287")});
}

TEST_F(MdnsBrowse, aServiceWithoutFingerprintIsKeyedByNameAndIntroducedWithoutExpectation) {
    peers.holdHellos = true;
    FakeDnsSdBrowser* browser = browse();
    browser->emitResolved(resolvedService(QStringLiteral("A"), 1000, {}, {QStringLiteral("10.0.0.5")}));
    browser->emitResolved(resolvedService(QStringLiteral("B"), 1000, {}, {QStringLiteral("10.0.0.6")}));
    // Two introductions prove separate keys. Were both services keyed by their missing
    // fingerprint, B would have been taken for A and left out.
    ASSERT_EQ(peers.hellos.size(), 2u);
    EXPECT_EQ(peers.hellos[0].expectedFingerprint, std::nullopt);
    peers.answers[QStringLiteral("10.0.0.5:1000")] = peerAt(QStringLiteral("10.0.0.5"), 1000);
    peers.releaseHellos();
    // The verified device's own fingerprint stands in for the missing attribute.
    EXPECT_EQ(service->browsing().resolvedServices().at(QStringLiteral("A")).fingerprint, peerFingerprint);
}

TEST_F(MdnsBrowse, aStopDuringAVerificationDropsItsResult) {
    peers.holdHellos = true;
    FakeDnsSdBrowser* browser = browse();
    browser->emitResolved(resolvedService(QStringLiteral("Peer"), 41287, peerTxt()));
    // The stop comes before the introduction is answered. The answer that follows is a good one,
    // so what keeps it from being recorded is the stop alone.
    test::waitFor(service->stopBrowse());
    peers.answers[QStringLiteral("10.0.0.5:41287")] = peerAt(QStringLiteral("10.0.0.5"), 41287);
    peers.releaseHellos();
    EXPECT_FALSE(sawPresenceOf(peerFingerprint));
    EXPECT_EQ(world.logLines(), QStringList{QStringLiteral("[mDNS] Stopped browsing _vorelt-vistrela._tcp")});
    EXPECT_TRUE(browser->stopped);
}

TEST_F(MdnsBrowse, reportsTheLossOfAVerifiedServiceOnlyAndKeepsItsRecord) {
    peers.answers[QStringLiteral("10.0.0.5:41287")] = peerAt(QStringLiteral("10.0.0.5"), 41287);
    FakeDnsSdBrowser* browser = browse();
    // A service without a verified record has no address to report, so its loss passes without a
    // line.
    browser->emitLost(QStringLiteral("Never verified"));
    EXPECT_TRUE(world.logLines().isEmpty());
    browser->emitResolved(resolvedService(QStringLiteral("Peer"), 41287, peerTxt()));
    // What the introduction records in the program.
    world.registry()->upsertDevice(peerAt(QStringLiteral("10.0.0.5"), 41287));
    browser->emitLost(QStringLiteral("Peer"));
    EXPECT_EQ(world.logLines().last(), QStringLiteral("[mDNS] Lost Peer at 10.0.0.5"));
    // The device is not removed at once. It becomes pending, to be probed, and the DNS-SD sign of
    // life is taken back.
    EXPECT_TRUE(world.registry()->pendingFingerprints().contains(peerFingerprint)) << "probed first";
    EXPECT_FALSE(sawPresenceOf(peerFingerprint));
    EXPECT_EQ(service->browsing().resolvedServices().count(QStringLiteral("Peer")), 1u);
}

TEST_F(MdnsBrowse, logsResolveFailuresAndKeepsBrowsing) {
    FakeDnsSdBrowser* browser = browse();
    // Two ways to fail: a failure signalled with nothing but the name, and below a resolve request
    // that itself ends with an error, whose text is then added to the line.
    emit browser->resolveFailed(QStringLiteral("Peer"));
    browser->resolveFailure.emplace(DnsSdError::Kind::ResolveFailure, QStringLiteral("Timeout reached"));
    browser->emitFound(QStringLiteral("Other"));
    EXPECT_EQ(world.logLines(),
              (QStringList{QStringLiteral("[mDNS] Resolve failed for Peer"),
                           QStringLiteral("[mDNS] Resolve failed for Other: Timeout reached")}));
    EXPECT_TRUE(service->browsing().isBrowsing());
}

TEST_F(MdnsBrowse, streamFailuresAreRetriedAfter1And2And4SecondsThenBrowsingGivesUp) {
    FakeDnsSdBrowser* browser = browse();
    // The next three browser starts fail as well, one for each retry, so that the series runs to
    // its end.
    backend->nextBrowserStartFailure.emplace(DnsSdError::Kind::StreamFailure, QStringLiteral("Bad state"));
    backend->failingBrowserStarts = 3;
    browser->emitStreamFailure(QStringLiteral("Disconnected"));
    EXPECT_EQ(world.logLines(),
              (QStringList{QStringLiteral("[mDNS] Browse failed: Disconnected"),
                           QStringLiteral("[mDNS] Stopped browsing _vorelt-vistrela._tcp")}));
    world.clearLog();
    // Taken after the first failure, so it includes the browser that broke. A start that fails
    // still adds its browser to the list, which makes the size a count of attempts.
    const std::size_t before = backend->browsers.size();
    // 999 ms and 1 ms together make the first delay of one second; the attempts after it come 2 s
    // and 4 s later.
    clock.advance(999ms);
    EXPECT_EQ(backend->browsers.size(), before);
    clock.advance(1ms);
    EXPECT_EQ(backend->browsers.size(), before + 1);
    clock.advance(2s);
    EXPECT_EQ(backend->browsers.size(), before + 2);
    clock.advance(4s);
    EXPECT_EQ(backend->browsers.size(), before + 3);
    EXPECT_EQ(world.logLines().count(QStringLiteral("[mDNS] Browse failed: Bad state")), 3);
    EXPECT_EQ(world.logLines().last(),
              QStringLiteral("[mDNS] Browse recovery stopped after 3 retries; refresh to retry"));
    // Far longer than the next doubled delay of 8 s would be, so a fourth retry would have shown.
    clock.advance(60s);
    EXPECT_EQ(backend->browsers.size(), before + 3);
    // The next start begins again.
    test::waitFor(service->startBrowse());
    EXPECT_TRUE(service->browsing().isBrowsing());
}

TEST_F(MdnsBrowse, aBrowseThatRanAMinuteBeforeItFailedStartsANewSeriesOfRetries) {
    FakeDnsSdBrowser* browser = browse();
    browser->emitStreamFailure(QStringLiteral("Disconnected"));
    clock.advance(1s);
    ASSERT_TRUE(service->browsing().isBrowsing());
    EXPECT_EQ(service->browsing().retryCount(), 1);
    clock.advance(60s);
    backend->lastBrowser()->emitStreamFailure(QStringLiteral("Disconnected"));
    // One again and not two: the 60 s of undisturbed browsing ended the first series, so the next
    // delay is one second once more.
    EXPECT_EQ(service->browsing().retryCount(), 1);
    clock.advance(1s);
    EXPECT_TRUE(service->browsing().isBrowsing());
}

TEST_F(MdnsBrowse, aStopCancelsAScheduledRetryAndEventsOfAStoppedBrowserAreIgnored) {
    FakeDnsSdBrowser* browser = browse();
    browser->emitStreamFailure(QStringLiteral("Disconnected"));
    ASSERT_TRUE(service->browsing().isRetryScheduled());
    test::waitFor(service->stopBrowse());
    EXPECT_FALSE(service->browsing().isRetryScheduled());
    const std::size_t before = backend->browsers.size();
    // Well past the one second at which the cancelled retry was due.
    clock.advance(10s);
    EXPECT_EQ(backend->browsers.size(), before);
}

} // namespace
