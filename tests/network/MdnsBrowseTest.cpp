#include "fakes/FakeDnsSd.h"
#include "fakes/FakeMdnsEnvironment.h"
#include "fakes/QtPrinters.h"
#include "network/mdns/MdnsService.h"
#include "support/FakeClock.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString peerFingerprint = QStringLiteral("aa00000000000000000000000000000000000001");

Device peerAt(const QString& ip, int port, const QString& fingerprint = peerFingerprint) {
    Device device;
    device.ip = ip;
    device.port = port;
    device.fingerprint = fingerprint;
    device.alias = QStringLiteral("Peer");
    return device;
}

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

class MdnsBrowse : public ::testing::Test {
protected:
    MdnsBrowse() {
        auto backendOwned = std::make_unique<FakeDnsSdBackend>();
        auto environmentOwned = std::make_unique<FakeMdnsEnvironment>();
        backend = backendOwned.get();
        environment = environmentOwned.get();
        service = std::make_unique<MdnsService>(std::move(backendOwned), std::move(environmentOwned), clock);
    }

    FakeDnsSdBrowser* browse() {
        test::waitFor(service->startBrowse());
        environment->log.clear();
        return backend->lastBrowser();
    }

    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    FakeDnsSdBackend* backend = nullptr;
    FakeMdnsEnvironment* environment = nullptr;
    std::unique_ptr<MdnsService> service;
};

TEST_F(MdnsBrowse, resolvesAFoundServiceAndVerifiesItsBestCandidateByAnIntroduction) {
    FakeDnsSdBrowser* browser = browse();
    browser->emitFound(QStringLiteral("Peer"));
    EXPECT_EQ(browser->resolveRequests, std::vector<QString>{QStringLiteral("Peer")});

    environment->answers[QStringLiteral("192.168.1.20:41287")] =
        peerAt(QStringLiteral("192.168.1.20"), 41287);
    browser->emitResolved(
        resolvedService(QStringLiteral("Peer"), 41287, peerTxt(), {QStringLiteral("192.168.1.20")}));

    ASSERT_EQ(environment->hellos.size(), 1u);
    EXPECT_EQ(environment->hellos[0].ip, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(environment->hellos[0].expectedFingerprint, peerFingerprint);
    EXPECT_EQ(environment->log, QStringList{QStringLiteral("[mDNS] Verified Peer at 192.168.1.20:41287")});
    EXPECT_EQ(environment->presence, QStringList{peerFingerprint});
    EXPECT_EQ(service->browsing().resolvedServices().at(QStringLiteral("Peer")),
              (ResolvedServiceRecord{QStringLiteral("192.168.1.20"), 41287, peerFingerprint}));
}

TEST_F(MdnsBrowse, triesCandidatesInTurnAndLogsWhenNoneAnswers) {
    FakeDnsSdBrowser* browser = browse();
    browser->emitResolved(
        resolvedService(QStringLiteral("Peer"), 41287, peerTxt(), {QStringLiteral("192.168.1.20")}));
    ASSERT_EQ(environment->hellos.size(), 2u);
    EXPECT_EQ(environment->hellos[0].ip, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(environment->hellos[1].ip, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(environment->log,
              QStringList{
                  QStringLiteral("[mDNS] Could not verify any endpoint for Peer in 192.168.1.20,10.0.0.5")});
    EXPECT_TRUE(environment->presence.isEmpty());
}

TEST_F(MdnsBrowse, reportsAPortThatDiffersFromTheAdvertisedOne) {
    FakeDnsSdBrowser* browser = browse();
    environment->answers[QStringLiteral("10.0.0.5:41287")] = peerAt(QStringLiteral("10.0.0.5"), 5000);
    browser->emitResolved(resolvedService(QStringLiteral("Peer"), 41287, peerTxt()));
    EXPECT_EQ(environment->log,
              (QStringList{QStringLiteral("[mDNS] Peer advertised port 41287, but reported 5000"),
                           QStringLiteral("[mDNS] Verified Peer at 10.0.0.5:5000")}));
}

TEST_F(MdnsBrowse, usesTheKnownEndpointWithoutARequest) {
    environment->registry.push_back(peerAt(QStringLiteral("10.0.0.5"), 41287));
    FakeDnsSdBrowser* browser = browse();
    browser->emitResolved(resolvedService(QStringLiteral("Peer"), 41287, peerTxt(peerFingerprint.toUpper())));
    EXPECT_TRUE(environment->hellos.empty());
    EXPECT_EQ(environment->log,
              QStringList{QStringLiteral("[mDNS] Using known endpoint Peer at 10.0.0.5:41287")});
    EXPECT_EQ(environment->presence, QStringList{peerFingerprint.toUpper()});
}

struct FilterCase {
    const char* label;
    TxtAttributes txt;
    bool verified;
};

class MdnsBrowseFilter : public MdnsBrowse, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(MdnsBrowseFilter, dropsOwnAndIncompatibleServices) {
    FakeDnsSdBrowser* browser = browse();
    TxtAttributes txt = GetParam().txt;
    for (auto& [key, value] : txt) {
        if (value == QLatin1String("<own>"))
            value = environment->own;
    }
    browser->emitResolved(resolvedService(QStringLiteral("Peer"), 41287, txt, {QStringLiteral("10.0.0.5")}));
    EXPECT_EQ(!environment->hellos.empty(), GetParam().verified);
}

INSTANTIATE_TEST_SUITE_P(
    Txt, MdnsBrowseFilter,
    ::testing::Values(FilterCase{"ownFingerprint", {{QStringLiteral("fp"), QStringLiteral("<own>")}}, false},
                      FilterCase{"versionW3", {{QStringLiteral("v"), QStringLiteral("W3")}}, false},
                      FilterCase{"versionV11", {{QStringLiteral("v"), QStringLiteral("V11")}}, true},
                      FilterCase{"emptyVersion", {{QStringLiteral("v"), QString()}}, true},
                      FilterCase{"noAttributes", {}, true}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.label; });

TEST_F(MdnsBrowse, servicesWithTheSameFingerprintInAnotherCaseShareOneVerification) {
    environment->holdHellos = true;
    FakeDnsSdBrowser* browser = browse();
    browser->emitResolved(resolvedService(QStringLiteral("Peer"), 41287, peerTxt()));
    browser->emitResolved(
        resolvedService(QStringLiteral("Peer #2"), 41287, peerTxt(peerFingerprint.toUpper())));
    EXPECT_EQ(environment->hellos.size(), 1u);
    environment->answers[QStringLiteral("10.0.0.5:41287")] = peerAt(QStringLiteral("10.0.0.5"), 41287);
    environment->releaseHellos();
    EXPECT_EQ(environment->hellos.size(), 1u);
    EXPECT_EQ(environment->log, QStringList{QStringLiteral("[mDNS] Verified Peer at 10.0.0.5:41287")});
}

TEST_F(MdnsBrowse, aServiceWithoutFingerprintIsKeyedByNameAndIntroducedWithoutExpectation) {
    environment->holdHellos = true;
    FakeDnsSdBrowser* browser = browse();
    browser->emitResolved(resolvedService(QStringLiteral("A"), 1000, {}, {QStringLiteral("10.0.0.5")}));
    browser->emitResolved(resolvedService(QStringLiteral("B"), 1000, {}, {QStringLiteral("10.0.0.6")}));
    ASSERT_EQ(environment->hellos.size(), 2u);
    EXPECT_EQ(environment->hellos[0].expectedFingerprint, std::nullopt);
    environment->answers[QStringLiteral("10.0.0.5:1000")] = peerAt(QStringLiteral("10.0.0.5"), 1000);
    environment->releaseHellos();
    // The verified device's own fingerprint stands in for the missing attribute.
    EXPECT_EQ(service->browsing().resolvedServices().at(QStringLiteral("A")).fingerprint, peerFingerprint);
}

TEST_F(MdnsBrowse, aStopDuringAVerificationDropsItsResult) {
    environment->holdHellos = true;
    FakeDnsSdBrowser* browser = browse();
    browser->emitResolved(resolvedService(QStringLiteral("Peer"), 41287, peerTxt()));
    test::waitFor(service->stopBrowse());
    environment->answers[QStringLiteral("10.0.0.5:41287")] = peerAt(QStringLiteral("10.0.0.5"), 41287);
    environment->releaseHellos();
    EXPECT_TRUE(environment->presence.isEmpty());
    EXPECT_EQ(environment->log, QStringList{QStringLiteral("[mDNS] Stopped browsing _vorelt-vistrela._tcp")});
    EXPECT_TRUE(browser->stopped);
}

TEST_F(MdnsBrowse, reportsTheLossOfAVerifiedServiceOnlyAndKeepsItsRecord) {
    environment->answers[QStringLiteral("10.0.0.5:41287")] = peerAt(QStringLiteral("10.0.0.5"), 41287);
    FakeDnsSdBrowser* browser = browse();
    browser->emitLost(QStringLiteral("Never verified"));
    EXPECT_TRUE(environment->log.isEmpty());
    browser->emitResolved(resolvedService(QStringLiteral("Peer"), 41287, peerTxt()));
    browser->emitLost(QStringLiteral("Peer"));
    EXPECT_EQ(environment->log.last(), QStringLiteral("[mDNS] Lost Peer at 10.0.0.5"));
    EXPECT_EQ(environment->lost, QStringList{peerFingerprint + QStringLiteral("@10.0.0.5:41287")});
    EXPECT_EQ(service->browsing().resolvedServices().count(QStringLiteral("Peer")), 1u);
}

TEST_F(MdnsBrowse, logsResolveFailuresAndKeepsBrowsing) {
    FakeDnsSdBrowser* browser = browse();
    emit browser->resolveFailed(QStringLiteral("Peer"));
    browser->resolveFailure.emplace(DnsSdError::Kind::ResolveFailure, QStringLiteral("Timeout reached"));
    browser->emitFound(QStringLiteral("Other"));
    EXPECT_EQ(environment->log,
              (QStringList{QStringLiteral("[mDNS] Resolve failed for Peer"),
                           QStringLiteral("[mDNS] Resolve failed for Other: Timeout reached")}));
    EXPECT_TRUE(service->browsing().isBrowsing());
}

TEST_F(MdnsBrowse, streamFailuresAreRetriedAfter1And2And4SecondsThenBrowsingGivesUp) {
    FakeDnsSdBrowser* browser = browse();
    backend->nextBrowserStartFailure.emplace(DnsSdError::Kind::StreamFailure, QStringLiteral("Bad state"));
    backend->failingBrowserStarts = 3;
    browser->emitStreamFailure(QStringLiteral("Disconnected"));
    EXPECT_EQ(environment->log,
              (QStringList{QStringLiteral("[mDNS] Browse failed: Disconnected"),
                           QStringLiteral("[mDNS] Stopped browsing _vorelt-vistrela._tcp")}));
    environment->log.clear();
    const std::size_t before = backend->browsers.size();
    clock->advance(999ms);
    EXPECT_EQ(backend->browsers.size(), before);
    clock->advance(1ms);
    EXPECT_EQ(backend->browsers.size(), before + 1);
    clock->advance(2s);
    EXPECT_EQ(backend->browsers.size(), before + 2);
    clock->advance(4s);
    EXPECT_EQ(backend->browsers.size(), before + 3);
    EXPECT_EQ(environment->log.count(QStringLiteral("[mDNS] Browse failed: Bad state")), 3);
    EXPECT_EQ(environment->log.last(),
              QStringLiteral("[mDNS] Browse recovery stopped after 3 retries; refresh to retry"));
    clock->advance(60s);
    EXPECT_EQ(backend->browsers.size(), before + 3);
    // The next start begins again.
    test::waitFor(service->startBrowse());
    EXPECT_TRUE(service->browsing().isBrowsing());
}

TEST_F(MdnsBrowse, aBrowseThatRanAMinuteBeforeItFailedStartsANewSeriesOfRetries) {
    FakeDnsSdBrowser* browser = browse();
    browser->emitStreamFailure(QStringLiteral("Disconnected"));
    clock->advance(1s);
    ASSERT_TRUE(service->browsing().isBrowsing());
    EXPECT_EQ(service->browsing().retryCount(), 1);
    clock->advance(60s);
    backend->lastBrowser()->emitStreamFailure(QStringLiteral("Disconnected"));
    EXPECT_EQ(service->browsing().retryCount(), 1);
    clock->advance(1s);
    EXPECT_TRUE(service->browsing().isBrowsing());
}

TEST_F(MdnsBrowse, aStopCancelsAScheduledRetryAndEventsOfAStoppedBrowserAreIgnored) {
    FakeDnsSdBrowser* browser = browse();
    browser->emitStreamFailure(QStringLiteral("Disconnected"));
    ASSERT_TRUE(service->browsing().isRetryScheduled());
    test::waitFor(service->stopBrowse());
    EXPECT_FALSE(service->browsing().isRetryScheduled());
    const std::size_t before = backend->browsers.size();
    clock->advance(10s);
    EXPECT_EQ(backend->browsers.size(), before);
}

} // namespace
