/*
 * Checks what info and hello requests carry, which answers count, and how the device registry
 * shares, limits and remembers introductions. The fixture joins one installation and one fake peer
 * through a shared fake clock. A test changes the peer's prepared answer, makes a call, then
 * compares the returned device with the requests the peer recorded and the log lines the
 * installation added. The first tests call the HTTP client directly; the later ones go through the
 * registry and also observe its cache, its queue and the favourites. Where introductions must
 * overlap, a gate holds the peers' answers back.
 */
#include "core/netlog/NetworkLogNotifier.h"
#include "core/netlog/NetworkLogProvider.h"
#include "core/settings/SettingsNotifier.h"
#include "network/discovery/DiscoveryHttpClient.h"
#include "network/discovery/DiscoveryHttpClientProvider.h"
#include "network/fakes/QtPrinters.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/fixtures/FakePeer.h"
#include "network/fixtures/TestInstallation.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/scan/AddressScanner.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/server/ServerService.h"
#include "support/FakeClock.h"
#include "support/WaitFor.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

// The probes of "Alpha" against a fake peer on loopback TLS. An answer counts only when its record
// names the certificate the connection presented, and the fingerprint the caller expected.

namespace {

const QString loopback = QStringLiteral("127.0.0.1");

// Each fake peer here bears this one identity, so several peers in a test differ only in their
// port.
const TestIdentity& peerIdentity() {
    return TestIdentity::named(QStringLiteral("Peer"));
}

class DiscoveryProbesTest : public ::testing::Test {
protected:
    // The client comes out of Alpha's own container, so its requests carry Alpha's certificate and
    // settings and its log lines land where logLines() reads them.
    DiscoveryProbesTest()
        : clock(std::make_shared<FakeClock>())
        , alpha(TestInstallation::Options{QStringLiteral("Alpha"), clock, nullptr, {}})
        , peer(peerIdentity(), clock)
        , client(alpha.container().get(discoveryHttpClientProvider)) {}

    // Oldest first: tests take the tail, with mid() or last(), to see what a call added.
    QStringList logLines() {
        QStringList lines;
        for (const LogEntry& entry : alpha.container().get(networkLogProvider).entries())
            lines.append(entry.log);
        return lines;
    }
    // Blocks until the probe has finished. An empty `expected` means the caller has no fingerprint
    // in mind, which leaves only the record and the certificate to agree with each other.
    std::optional<Device> getInfo(std::optional<QString> expected = std::nullopt, bool announce = false) {
        return test::waitFor(client.getInfo(announce, loopback, peer.port(), expected));
    }
    // The full record a successful probe must yield, compared field by field through ==. It is
    // built on each call because the peer's port is known only at run time.
    Device peerDevice() const {
        return Device{loopback,
                      peer.port(),
                      peerIdentity().fingerprint,
                      QStringLiteral("Peer"),
                      QStringLiteral("Linux"),
                      DeviceType::Linux};
    }

    // Declaration order matters: alpha and peer are constructed with the clock, and client refers
    // to an object owned by alpha's container, so it must come after alpha.
    std::shared_ptr<FakeClock> clock;
    TestInstallation alpha;
    FakePeer peer;
    DiscoveryHttpClient& client;
};

} // namespace

TEST_F(DiscoveryProbesTest, GetInfoGivesThePeerThatAnswered) {
    EXPECT_EQ(getInfo(), peerDevice());
    EXPECT_EQ(peer.infoRequests.last().queryParameter(QStringLiteral("deviceId")), alpha.fingerprint());
    // Without the announce flag the query must not contain the parameter at all, rather than
    // contain it as false.
    EXPECT_FALSE(peer.infoRequests.last().queryParameter(QStringLiteral("announce")));
    EXPECT_EQ(peer.infoRequests.last().clientFingerprint, alpha.fingerprint())
        << "this device shows who it is";

    EXPECT_EQ(getInfo(peerIdentity().fingerprint.toUpper()), peerDevice())
        << "expectations ignore letter case";

    // A record may leave its port and type open. Port 0 is replaced by the port the probe
    // connected to, and a null type becomes Unknown instead of making the whole record invalid.
    Json sparse = peer.ownRecord();
    sparse["port"] = 0;
    sparse["deviceType"] = nullptr;
    peer.info.body = sparse;
    const std::optional<Device> device = getInfo();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->port, peer.port()) << "the contacted port";
    EXPECT_EQ(device->deviceType, DeviceType::Unknown);
}

namespace {

// One way for an answer to be refused. A null `line` means the refusal must leave no log line,
// which the test checks as strictly as the presence of one.
struct IdentityCase {
    const char* name;
    // Changes the peer's answer and gives the fingerprint the probe expects.
    std::function<std::optional<QString>(FakePeer&)> arrange;
    // The in-app line the refusal leaves, if any.
    std::function<QString(const FakePeer&)> line;
};

class ProbeIdentityTest : public DiscoveryProbesTest, public ::testing::WithParamInterface<IdentityCase> {};

} // namespace

TEST_P(ProbeIdentityTest, ARefusedAnswerGivesNothing) {
    const std::optional<QString> expected = GetParam().arrange(peer);
    // Counted after arrange and before the probe, so the comparison below covers exactly the lines
    // this probe added: one, or none.
    const qsizetype before = logLines().size();
    EXPECT_EQ(getInfo(expected), std::nullopt);
    const QStringList added = logLines().mid(before);
    const QString line = GetParam().line ? GetParam().line(peer) : QString();
    EXPECT_EQ(added, line.isEmpty() ? QStringList{} : QStringList{line});
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProbeIdentityTest,
    ::testing::Values(
        IdentityCase{"RecordOfAnotherCertificate",
                     [](FakePeer& p) {
                         // The caller expects nobody in particular, yet the record names Charlie
                         // while the connection presented Peer's certificate. That disagreement
                         // alone refuses the answer.
                         p.info.body["fingerprint"] = toJsonString(TestIdentity::charlie().fingerprint);
                         return std::nullopt;
                     },
                     [](const FakePeer&) {
                         return QStringLiteral(
                                    "[TCP] Certificate fingerprint mismatch from 127.0.0.1: expected DTO ") +
                                TestIdentity::charlie().fingerprint + QStringLiteral(", observed TLS ") +
                                peerIdentity().fingerprint;
                     }},
        IdentityCase{"RecordOfAnotherDeviceThanExpected",
                     [](FakePeer& p) -> std::optional<QString> {
                         // The certificate is the expected one and only the record differs. The
                         // record now contradicts both the certificate and the expectation, and
                         // the single line logged is the one about the expectation.
                         p.info.body["fingerprint"] = toJsonString(TestIdentity::charlie().fingerprint);
                         return peerIdentity().fingerprint;
                     },
                     [](const FakePeer&) {
                         return QStringLiteral(
                                    "[TCP] Device fingerprint mismatch from 127.0.0.1: expected ") +
                                peerIdentity().fingerprint + QStringLiteral(", got ") +
                                TestIdentity::charlie().fingerprint;
                     }},
        IdentityCase{"CertificateOfAnotherDeviceThanExpected",
                     [](FakePeer&) -> std::optional<QString> { return TestIdentity::charlie().fingerprint; },
                     nullptr},
        IdentityCase{"IncompatibleVersion",
                     [](FakePeer& p) {
                         // The record stays well formed and its fingerprint is right; the version
                         // alone makes the probe give nothing.
                         p.info.body["version"] = "W10";
                         return std::nullopt;
                     },
                     nullptr},
        IdentityCase{"SelfDiscovered",
                     [](FakePeer& p) {
                         p.info = FakePeer::Answer{412, Json{{"message", "Self-discovered"}}};
                         return std::nullopt;
                     },
                     nullptr},
        IdentityCase{"Hidden",
                     [](FakePeer& p) {
                         p.info = FakePeer::Answer{404, Json{{"message", "Not available"}}};
                         return std::nullopt;
                     },
                     nullptr},
        IdentityCase{"NotARecord",
                     [](FakePeer& p) {
                         // A body that lacks a required field is treated like no answer: the parse
                         // failure must not escape the probe as an exception.
                         p.info.body.erase("alias");
                         return std::nullopt;
                     },
                     nullptr}),
    [](const ::testing::TestParamInfo<IdentityCase>& info) { return std::string(info.param.name); });

TEST_F(DiscoveryProbesTest, AnAnnouncingProbeNamesThePortOnlyWhileTheServerRuns) {
    ASSERT_TRUE(getInfo(std::nullopt, true));
    ServerRequest asked = peer.infoRequests.last();
    EXPECT_EQ(asked.queryParameter(QStringLiteral("deviceId")), alpha.fingerprint());
    EXPECT_EQ(asked.queryParameter(QStringLiteral("announce")), QStringLiteral("true"));
    // With the server stopped there is no port the peer could call back on, so the probe announces
    // itself without one.
    EXPECT_FALSE(asked.queryParameter(QStringLiteral("port")));

    alpha.start();
    ASSERT_TRUE(getInfo(std::nullopt, true));
    EXPECT_EQ(peer.infoRequests.last().queryParameter(QStringLiteral("port")), QString::number(alpha.port()));
}

TEST_F(DiscoveryProbesTest, HelloIntroducesThisDeviceWithItsSettingsWhileTheServerIsStopped) {
    // The server is never started in this test, so the 45000 found in the hello body below can
    // only come from the settings.
    test::waitFor(alpha.settings().setPort(45000));
    const std::optional<Device> device = test::waitFor(client.hello(std::nullopt, loopback, peer.port()));
    EXPECT_EQ(device, peerDevice());
    const QString endpoint = loopback + QLatin1Char(':') + QString::number(peer.port());
    // A successful hello leaves exactly this one line; the failure further down adds its own after
    // it.
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("[TCP] Sending /HELLO to ") + endpoint});

    const RegisterDto sent = RegisterDto::fromJson(parseJson(peer.helloBodies.last()));
    EXPECT_EQ(sent.alias, QStringLiteral("Alpha"));
    EXPECT_EQ(sent.fingerprint, alpha.fingerprint());
    EXPECT_EQ(sent.port, 45000);
    EXPECT_EQ(sent.deviceType, DeviceType::Linux);
    EXPECT_EQ(sent.version, QStringLiteral("V10"));

    // A refusal by status ends as an empty result, not an exception. Only the start of the log
    // line is compared, since the reason after the colon is left open.
    peer.hello = FakePeer::Answer{412, Json{{"message", "Self-discovered"}}};
    EXPECT_EQ(test::waitFor(client.hello(std::nullopt, loopback, peer.port())), std::nullopt);
    EXPECT_TRUE(logLines().last().startsWith(QStringLiteral("[TCP] Failed /HELLO to ") + endpoint +
                                             QStringLiteral(": ")))
        << logLines().last().toStdString();
}

// ---- the registry's introduction -----------------------------------------------------------------

TEST_F(DiscoveryProbesTest, OneIntroductionRunsPerEndpointAndTheOthersGetWhatTheRegistryHolds) {
    NearbyDevicesNotifier& registry = alpha.registry();
    // The gate keeps the first introduction unanswered, so the second call is certain to arrive
    // while it is still running.
    peer.gate = std::make_shared<Completion>();
    std::optional<Device> first;
    std::optional<Device> second;
    bool firstDone = false;
    bool secondDone = false;
    // The task starts at once and goes on after its handle is dropped. Results go through pointers
    // to the test's locals, so the test has to wait for both flags before it may return.
    auto run = [](QCoro::Task<std::optional<Device>> task, std::optional<Device>* result,
                  bool* done) -> QCoro::Task<> {
        *result = co_await std::move(task);
        *done = true;
    };
    run(registry.hello(loopback, peer.port()), &first, &firstDone);
    run(registry.hello(loopback, peer.port()), &second, &secondDone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.helloRequests.size() == 1; }, 10'000));
    // The second caller is neither refused nor answered early: it waits for the introduction
    // already under way.
    EXPECT_FALSE(secondDone);
    peer.gate->complete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstDone && secondDone; }, 10'000));

    EXPECT_EQ(first, peerDevice());
    EXPECT_EQ(second, peerDevice());
    EXPECT_EQ(peer.helloRequests.size(), 1);
    EXPECT_EQ(registry.state().devices.devices(), QList<Device>{peerDevice()});
}

// Peers set off introductions at any rate (a multicast announcement, a DNS-SD service, an info request
// with "announce"): at most sixteen run at once, the next wait their turn, and a full queue finds nothing.
TEST_F(DiscoveryProbesTest, AtMostSixteenIntroductionsRunAtOnceAndTheOthersWaitTheirTurn) {
    NearbyDevicesNotifier& registry = alpha.registry();
    auto gate = std::make_shared<Completion>();
    std::vector<std::unique_ptr<FakePeer>> peers;
    // The bound is inclusive, which makes seventeen peers: indexes 0 to 15 fill the slots and the
    // last one has to wait. They share one gate, so a single complete() releases them all.
    for (int index = 0; index <= NearbyDevicesNotifier::introductionsAtOnce; ++index) {
        peers.push_back(std::make_unique<FakePeer>(peerIdentity(), clock));
        peers.back()->gate = gate;
    }
    // Counts only introductions that gave a device, so the final total also proves that each hello
    // succeeded.
    int answered = 0;
    auto introduce = [&answered](QCoro::Task<std::optional<Device>> task) -> QCoro::Task<> {
        if (co_await std::move(task))
            ++answered;
    };
    // This task carries no result, so merely finishing counts; the request recorded by the
    // announcing peer is checked separately.
    auto announced = [&answered](QCoro::Task<> task) -> QCoro::Task<> {
        co_await std::move(task);
        ++answered;
    };
    // Counts peers that were reached, not requests. The announcing peer created below is not in
    // the vector and never enters this number.
    const auto introductionsAtPeers = [&] {
        return std::count_if(peers.begin(), peers.end(), [](const std::unique_ptr<FakePeer>& p) {
            return !p->helloRequests.isEmpty() || !p->infoRequests.isEmpty();
        });
    };
    for (int index = 0; index < NearbyDevicesNotifier::introductionsAtOnce; ++index)
        introduce(registry.hello(loopback, peers[index]->port()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return introductionsAtPeers() == 16; }, 20'000));

    // One more of each kind: a hello, and the probe of a caller that announced itself.
    introduce(registry.hello(loopback, peers.back()->port()));
    // No gate is set on this peer, so only the registry's queue can be what holds the probe back.
    FakePeer announcing(peerIdentity(), clock);
    announced(alpha.container()
                  .get(addressScannerProvider)
                  .registerAnnouncedDevice(loopback, announcing.port(), std::nullopt));
    // Both wait at the gate; a while after, neither has reached its peer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return registry.introductionGate().waitingCount() == 2; }, 20'000))
        << registry.introductionGate().waitingCount();
    // That something does not happen cannot be waited for, so the event loop runs for a fixed time
    // in which a wrongly admitted request would show up.
    QTest::qWait(200);
    EXPECT_EQ(introductionsAtPeers(), 16);
    EXPECT_TRUE(announcing.infoRequests.isEmpty());
    EXPECT_EQ(registry.introductionGate().waitingCount(), 2);

    // Sixteen running hellos, one queued hello and one queued probe make 18 answers. Seventeen of
    // them belong to peers in the vector, and the eighteenth to the announcing peer.
    gate->complete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered == 18; }, 20'000));
    EXPECT_EQ(introductionsAtPeers(), 17);
    EXPECT_EQ(announcing.infoRequests.size(), 1);
    EXPECT_EQ(registry.introductionGate().runningCount(), 0);
}

TEST_F(DiscoveryProbesTest, AnEndpointIntroducedLessThanFiveSecondsAgoIsNotAskedAgain) {
    NearbyDevicesNotifier& registry = alpha.registry();
    ASSERT_EQ(test::waitFor(registry.hello(loopback, peer.port())), peerDevice());
    // One millisecond inside the window: the answer comes from the registry, and the peer's
    // request count stays at 1.
    clock->advance(4999ms);
    EXPECT_EQ(test::waitFor(registry.hello(loopback, peer.port())), peerDevice());
    EXPECT_EQ(peer.helloRequests.size(), 1);

    // A remembered answer must still match the caller's expectation. On a mismatch the call gives
    // nothing and does not ask the peer again, even though the endpoint is reachable.
    EXPECT_EQ(test::waitFor(registry.hello(loopback, peer.port(), TestIdentity::charlie().fingerprint)),
              std::nullopt);
    EXPECT_EQ(alpha.container().get(networkLogProvider).entries().back().log,
              QStringLiteral("[TCP] Ignored cached device fingerprint mismatch from 127.0.0.1: expected ") +
                  TestIdentity::charlie().fingerprint + QStringLiteral(", got ") +
                  peerIdentity().fingerprint);
    EXPECT_EQ(peer.helloRequests.size(), 1);

    // Now exactly 5000 ms since the first introduction, and the peer is asked again. The
    // remembered answer handed out at 4999 ms therefore did not extend the window.
    clock->advance(1ms);
    EXPECT_EQ(test::waitFor(registry.hello(loopback, peer.port())), peerDevice());
    EXPECT_EQ(peer.helloRequests.size(), 2);
}

// The favourite is matched by fingerprint. Its address, port and alias follow the peer's answer,
// while the pair id, which the answer does not supply, must survive the update.
TEST_F(DiscoveryProbesTest, AnIntroductionRecordsThePeerAndMovesItsFavourite) {
    FavoriteDevice stored;
    stored.id = QStringLiteral("id");
    stored.fingerprint = peerIdentity().fingerprint;
    stored.ip = QStringLiteral("10.0.0.9");
    stored.port = 1234;
    stored.alias = QStringLiteral("Old");
    stored.pairId = QStringLiteral("pair");
    test::waitFor(alpha.favorites().dispatch(UpsertFavoriteAction{stored}));

    ASSERT_TRUE(test::waitFor(alpha.registry().hello(loopback, peer.port(), peerIdentity().fingerprint)));
    const FavoriteDevice moved = *alpha.favorites().findByFingerprint(peerIdentity().fingerprint);
    EXPECT_EQ(moved.ip, loopback);
    EXPECT_EQ(moved.port, peer.port());
    EXPECT_EQ(moved.alias, QStringLiteral("Peer"));
    EXPECT_EQ(moved.pairId, QStringLiteral("pair"));
    EXPECT_TRUE(alpha.registry().isKnownIp(loopback));
}

// The peer is up and would answer, so its empty request lists show that both calls stop before
// anything reaches the network.
TEST_F(DiscoveryProbesTest, NothingIsSentWhileDiscoveryIsOff) {
    alpha.registry().setDiscoverable(false);
    EXPECT_EQ(test::waitFor(alpha.registry().hello(loopback, peer.port())), std::nullopt);
    EXPECT_EQ(test::waitFor(alpha.registry().probeAddress(loopback, peer.port())), std::nullopt);
    EXPECT_TRUE(peer.helloRequests.isEmpty());
    EXPECT_TRUE(peer.infoRequests.isEmpty());
}

TEST_F(DiscoveryProbesTest, ARecheckKeepsADeviceThatAnswersAndDropsOneThatDoesNot) {
    NearbyDevicesNotifier& registry = alpha.registry();
    // The registry starts empty, so a successful recheck also records the device.
    EXPECT_TRUE(test::waitFor(registry.recheckDevice(peerDevice())));
    EXPECT_TRUE(registry.isKnownIp(loopback));

    // Same address and fingerprint, but a port obtained as free, where no peer answers. After the
    // failed recheck no entry may remain under this address, including the one recorded above with
    // the working port.
    Device gone = peerDevice();
    gone.port = TestInstallation::freePort();
    registry.upsertDevice(gone);
    EXPECT_FALSE(test::waitFor(registry.recheckDevice(gone)));
    EXPECT_FALSE(registry.isKnownIp(loopback));
}
