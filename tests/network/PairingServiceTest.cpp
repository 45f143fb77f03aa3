/*
 * Runs whole pairings through PairingService::pair and checks what reached the peer, what was
 * stored as a favorite, which messages were shown and whether the service's state is empty again.
 * The fixture sets up one installation, one peer and one fake clock shared by both; a test then
 * changes the peer's answer, the target port or the dialog's reply before it pairs. Tests that
 * must act in the middle of a request hold back the peer's answer or use a silent server, and
 * start the pairing without waiting for it.
 */
#include "network/pairing/PairingService.h"
#include "core/settings/SettingsNotifier.h"
#include "network/fakes/QtPrinters.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/fixtures/FakePeer.h"
#include "network/fixtures/TestInstallation.h"
#include "network/pairing/PairingProvider.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "support/FakeClock.h"
#include "support/WaitFor.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

// "Alpha" pairs with a fake peer over loopback TLS; the fake user interface records what the user sees.

namespace {

using OutcomeKind = PairingOutcome::Kind;

const QString loopback = QStringLiteral("127.0.0.1");

const TestIdentity& peerIdentity() {
    return TestIdentity::named(QStringLiteral("Peer"));
}

// The status stays -1 except for HttpError, the one outcome here that reports a number.
PairingOutcome outcome(OutcomeKind kind, const char* name = "Peer", int status = -1) {
    return PairingOutcome{kind, QString::fromUtf8(name), status};
}

class PairingServiceTest : public ::testing::Test {
protected:
    PairingServiceTest()
        : clock(std::make_shared<FakeClock>())
        , alpha(TestInstallation::Options{QStringLiteral("Alpha"), clock, nullptr, {}})
        , peer(peerIdentity(), clock)
        , pairing(alpha.container().get(pairingProvider)) {
        // A fixed port setting gives the first test a known value to look for in the record that
        // is sent.
        test::waitFor(alpha.settings().setPort(45000));
        // The default answer accepts the pairing: the peer's own record plus the id it chose.
        // Tests of failures replace its status, its body or both.
        peer.pair = FakePeer::Answer{
            200, PairDto{RegisterDto::fromJson(peer.ownRecord()), QStringLiteral("b-id")}.toJson()};
    }

    // Port 0 stands for the peer's real port. Another port keeps the peer's identity but aims at a
    // different listener, or at none.
    Device peerDevice(int port = 0) const {
        return Device{loopback,
                      port ? port : peer.port(),
                      peerIdentity().fingerprint,
                      QStringLiteral("Peer"),
                      QStringLiteral("Linux"),
                      DeviceType::Linux};
    }
    // Blocks until the pairing has ended, so a test that must step in halfway calls pair directly
    // instead.
    void pairWithPeer(bool confirm = true) { test::waitFor(pairing.pair(peerDevice(), confirm)); }

    // Declaration order matters: alpha and peer are built with the clock, and pairing is a
    // reference fetched from alpha's container.
    std::shared_ptr<FakeClock> clock;
    TestInstallation alpha;
    FakePeer peer;
    PairingService& pairing;
};

} // namespace

TEST_F(PairingServiceTest, AnApprovedRequestStoresThePeerUnderTheIdsBothSidesChose) {
    pairWithPeer();

    ASSERT_EQ(peer.pairBodies.size(), 1);
    const PairDto sent = PairDto::fromJson(parseJson(peer.pairBodies.first()));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(sent.pairId).hasMatch());
    EXPECT_EQ(sent.info.fingerprint, alpha.fingerprint());
    EXPECT_EQ(sent.info.port, 45000) << "the port setting while this server is stopped, never -1";
    EXPECT_EQ(sent.info.version, QStringLiteral("V10"));

    const FavoriteList favorites = alpha.favorites().state();
    ASSERT_EQ(favorites.size(), 1);
    EXPECT_EQ(favorites[0].id, sent.pairId) << "this device's id for the peer is the one it sent";
    EXPECT_EQ(favorites[0].pairId, QStringLiteral("b-id")) << "the peer's id for this device";
    EXPECT_EQ(favorites[0].fingerprint, peerIdentity().fingerprint);
    EXPECT_EQ(favorites[0].ip, loopback);
    EXPECT_EQ(favorites[0].port, peer.port());

    EXPECT_EQ(alpha.ui().confirmTitles, QList<QString>{QStringLiteral("Pair with Peer?")});
    // Sent is shown before the result, which is why the failure table below reads the final
    // message at index 1.
    EXPECT_EQ(alpha.ui().outcomes,
              (QList<PairingOutcome>{outcome(OutcomeKind::Sent), outcome(OutcomeKind::Paired)}));
    EXPECT_FALSE(pairing.state());
}

// The stored entry differs from the peer in address, port and alias, so the fingerprint is the
// link between the two. Pairing again replaces both ids and the address, but leaves the names and
// permissions alone.
TEST_F(PairingServiceTest, RepairingKeepsWhatTheUserSetAndAcceptsTheFingerprintInAnyCase) {
    FavoriteDevice kept;
    kept.id = QStringLiteral("old-id");
    kept.fingerprint = peerIdentity().fingerprint;
    kept.ip = QStringLiteral("10.0.0.9");
    kept.port = 1;
    kept.alias = QStringLiteral("Kept alias");
    kept.editedAlias = QStringLiteral("Living room");
    kept.allowStartShow = false;
    kept.allowControlShow = false;
    kept.hideDevice = true;
    kept.pairId = QStringLiteral("old-pair");
    test::waitFor(alpha.favorites().dispatch(UpsertFavoriteAction{kept}));
    Json reply = peer.pair.body;
    reply["info"]["fingerprint"] = toJsonString(peerIdentity().fingerprint.toUpper());
    peer.pair.body = reply;

    pairWithPeer();

    const FavoriteDevice paired = alpha.favorites().state().value(0);
    EXPECT_NE(paired.id, QStringLiteral("old-id"));
    EXPECT_EQ(paired.pairId, QStringLiteral("b-id"));
    EXPECT_EQ(paired.alias, QStringLiteral("Kept alias"));
    EXPECT_EQ(paired.editedAlias, QStringLiteral("Living room"));
    EXPECT_FALSE(paired.allowStartShow);
    EXPECT_FALSE(paired.allowControlShow);
    EXPECT_TRUE(paired.hideDevice);
    EXPECT_EQ(paired.ip, loopback);
    EXPECT_EQ(alpha.ui().confirmTitles, QStringList{QStringLiteral("Pair with Living room?")})
        << "asked about by the user's name for it";
    EXPECT_EQ(alpha.ui().outcomes.last(), outcome(OutcomeKind::Paired, "Living room"))
        << "the user's name for it";
}

namespace {

struct AnswerCase {
    const char* name;
    int status;
    // None: the peer's own reply with its record.
    std::optional<QByteArray> body;
    PairingOutcome shown;
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the fixture's own.
class PairingAnswerTest : public PairingServiceTest, public ::testing::WithParamInterface<AnswerCase> {};

} // namespace

TEST_P(PairingAnswerTest, EveryFailureEndsInOneMessageAndStoresNothing) {
    const AnswerCase& c = GetParam();
    peer.pair.status = c.status;
    if (c.body)
        peer.pair.body = c.body->isEmpty() ? Json() : parseJson(*c.body);

    pairWithPeer();

    EXPECT_EQ(alpha.ui().outcomes.value(1), c.shown);
    EXPECT_EQ(alpha.ui().outcomes.size(), 2);
    EXPECT_TRUE(alpha.favorites().state().isEmpty());
    EXPECT_FALSE(pairing.state());
}

// Status 200 is not enough to pair. NotAPairRecord lacks the info object, and AnotherDevice is a
// complete record whose fingerprint "0000" is not the one the request was meant for; both end as
// InvalidResponse.
INSTANTIATE_TEST_SUITE_P(
    Table, PairingAnswerTest,
    ::testing::Values(
        AnswerCase{"Declined", 403, R"({"message":"Pairing request declined"})",
                   outcome(OutcomeKind::Declined)},
        AnswerCase{"Busy", 409, R"({"message":"Another pairing is active"})", outcome(OutcomeKind::Busy)},
        AnswerCase{"WaitForApproval", 429, R"({"message":"Wait"})", outcome(OutcomeKind::WaitingForApproval)},
        AnswerCase{"ServerError", 500, R"({"message":"Internal"})",
                   outcome(OutcomeKind::HttpError, "Peer", 500)},
        AnswerCase{"NotAPairRecord", 200, R"({"pairId":"b"})", outcome(OutcomeKind::InvalidResponse)},
        AnswerCase{
            "AnotherDevice", 200,
            R"({"info":{"alias":"X","deviceModel":null,"deviceType":null,"fingerprint":"0000","port":1,"version":"V10"},"pairId":"b"})",
            outcome(OutcomeKind::InvalidResponse)}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(PairingServiceTest, AnEmptyAnswerIsAnInvalidResponse) {
    peer.pair = FakePeer::Answer{200, Json()};
    pairWithPeer();
    EXPECT_EQ(alpha.ui().outcomes.last(), outcome(OutcomeKind::InvalidResponse));
}

TEST_F(PairingServiceTest, ARefusedConnectionChecksTheDeviceAgainAndCallsItOffline) {
    const int deadPort = TestInstallation::freePort();
    // The device must be known beforehand, or the check that it was dropped would pass without
    // proving anything.
    alpha.registry().upsertDevice(peerDevice(deadPort));

    test::waitFor(pairing.pair(peerDevice(deadPort), true));

    EXPECT_EQ(alpha.ui().outcomes.last(), outcome(OutcomeKind::Offline));
    EXPECT_FALSE(alpha.registry().isKnownIp(loopback)) << "the re-check dropped it";
    EXPECT_FALSE(pairing.state());
}

TEST_F(PairingServiceTest, ABrokenConnectionToADeviceThatStillAnswersCouldNotPair) {
    // The closed gate holds back every answer, so each connection can be broken while its request
    // is still open.
    peer.gate = std::make_shared<Completion>();
    bool done = false;
    // QCoro tasks start at once and go on after the returned Task is dropped, so the test can
    // continue while the pairing runs. The flag must outlive the coroutine, which writes to it at
    // the end.
    auto run = [](QCoro::Task<> task, bool* finished) -> QCoro::Task<> {
        co_await std::move(task);
        *finished = true;
    };
    run(pairing.pair(peerDevice(), true), &done);
    // The network stack sends a request again when its connection breaks before an answer; the peer
    // breaks every one of them.
    for (qsizetype dropped = 0; !done && dropped < 5; ++dropped) {
        // Waits for one request more than were already broken: the first body when dropped is 0,
        // the second when it is 1. The wait also ends when the pairing gives up, as the number of
        // resends is not fixed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer.pairBodies.size() > dropped || done; }, 10'000));
        if (!done) {
            EXPECT_TRUE(pairing.state());
            peer.restart();
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10'000));
    peer.gate->complete();

    // The restarted peer answers the re-check, and that separates NotPaired from the Offline of a
    // dead port.
    EXPECT_EQ(alpha.ui().outcomes.last(), outcome(OutcomeKind::NotPaired));
    EXPECT_TRUE(alpha.registry().isKnownIp(loopback)) << "the re-check found it";
    EXPECT_FALSE(pairing.state());
}

TEST_F(PairingServiceTest, AConnectTimeOutChecksTheDeviceAgainToo) {
    // Accepts TCP connections but never sends a byte, so no TLS handshake with it can finish.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const Device mute = peerDevice(silent.serverPort());
    bool done = false;
    auto run = [](QCoro::Task<> task, bool* finished) -> QCoro::Task<> {
        co_await std::move(task);
        *finished = true;
    };
    QList<QTcpSocket*> held;
    // The count is cumulative: 1 means the pairing attempt has connected, 2 that the probe has
    // followed. The sockets stay owned by the server.
    auto accepted = [&] {
        while (silent.hasPendingConnections())
            held.append(silent.nextPendingConnection());
        return held.size();
    };
    run(pairing.pair(mute, true), &done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return accepted() == 1; }, 10'000));
    // Time moves only after the connection has arrived. Five seconds end the first attempt, which
    // starts the probe; the pairing stays unfinished until two more seconds end that as well.
    clock->advance(5s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return accepted() == 2; }, 10'000)) << "the re-check probe";
    EXPECT_FALSE(done);
    clock->advance(2s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10'000));

    EXPECT_EQ(alpha.ui().outcomes.last(), outcome(OutcomeKind::Offline));
    EXPECT_FALSE(pairing.state());
}

TEST_F(PairingServiceTest, ASecondPairingWhileOneRunsSendsNothing) {
    peer.gate = std::make_shared<Completion>();
    bool done = false;
    auto run = [](QCoro::Task<> task, bool* finished) -> QCoro::Task<> {
        co_await std::move(task);
        *finished = true;
    };
    run(pairing.pair(peerDevice(), true), &done);
    // The second pairing must begin while the first is surely under way, so wait until its request
    // has reached the peer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.pairBodies.size() == 1; }, 10'000));

    // The gate is still closed, so this returns only because the second call ends without waiting
    // for the peer.
    pairWithPeer();
    EXPECT_EQ(alpha.ui().confirmTitles.size(), 1) << "not even the dialog";
    peer.gate->complete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10'000));
    // Counted again after the first has finished, to show that the second was dropped and not
    // queued.
    EXPECT_EQ(peer.pairBodies.size(), 1);
}

TEST_F(PairingServiceTest, ADismissedConfirmationSendsNothing) {
    alpha.ui().confirmAnswer = false;
    pairWithPeer();
    EXPECT_TRUE(peer.pairBodies.isEmpty());
    EXPECT_TRUE(alpha.ui().outcomes.isEmpty());
    EXPECT_FALSE(pairing.state());

    // confirmAnswer is still false here, so a request that goes out proves the dialog was not
    // consulted. The pairing succeeds and is stored, yet no message is recorded.
    alpha.ui().mounted = false;
    pairWithPeer();
    EXPECT_EQ(peer.pairBodies.size(), 1) << "no navigator, no dialog: the request goes out";
    EXPECT_TRUE(alpha.ui().outcomes.isEmpty());
    EXPECT_EQ(alpha.favorites().state().size(), 1);
}
