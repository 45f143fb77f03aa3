/*
 * Sends pairing requests over real TLS connections to a running installation and follows each one
 * from the page it opens in the fake UI to its HTTP answer. A request's connection stays open
 * while the test acts: it moves the clock, approves or declines through the recorded channel,
 * drops the client or stops the server. Pushed pages and pushed requests are read by the same
 * index, and both lists keep growing through a test, so a page has to be awaited before its
 * channel is looked up. Timeouts and the cool-down follow the fake clock, while sockets and the
 * event loop run in real time.
 */
#include "core/platform/PlatformServices.h"
#include "network/fakes/QtPrinters.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/fixtures/RouteClient.h"
#include "network/fixtures/TestInstallation.h"
#include "network/fixtures/TlsTestClient.h"
#include "network/pairing/PairingRequestActions.h"
#include "network/records/PairDto.h"
#include "network/routes/PairRoute.h"
#include "network/routes/PairingCooldown.h"
#include "network/server/ServerService.h"
#include "support/FakeAppWindow.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

// A pairing request waits for the user of the answering device, at most 300 s, and only one waits at a
// time. These tests run the answering installation "Bravo" on a fake clock and talk to it over TLS.

namespace {

const TestIdentity& alpha() {
    return TestIdentity::named(QStringLiteral("Alpha"));
}

// The fingerprint comes from the same identity whose TLS credentials the callers connect with, so
// body and connection name one requester. The pair id follows from the alias: "Alpha" sends
// "Alpha-id", which the candidate must carry later. `port` is what the requester claims for its
// own server, not the source port of this connection.
QByteArray pairRequestOf(const TestIdentity& requester, const QString& alias,
                         std::optional<int> port = 5000) {
    const RegisterDto info{alias, QStringLiteral("Linux"), DeviceType::Linux, requester.fingerprint,
                           port,  QStringLiteral("V10")};
    return TlsTestClient::post("/vorelt/remote/pair",
                               writeJson(PairDto{info, alias + QStringLiteral("-id")}.toJson()));
}

// Another host than the tests' own 127.0.0.1.
const QHostAddress otherHost(QStringLiteral("127.0.0.2"));

// A pairing request whose answer the test reads when it wants, from 127.0.0.1 unless `from` says.
class WaitingRequest {
public:
    // Connects and sends but reads nothing, so the request is left waiting when the constructor
    // returns. It throws because GoogleTest's ASSERT macros cannot be used in a constructor.
    // `from` sets the source address, by which the answering side tells hosts apart for the
    // cool-down.
    WaitingRequest(int port, const TestIdentity& requester, const QString& alias,
                   std::optional<int> senderPort = 5000, const QHostAddress& from = QHostAddress::LocalHost)
        : client_(requester.tls) {
        if (!client_.connectFrom(from, static_cast<quint16>(port)))
            throw std::runtime_error("could not connect");
        client_.send(pairRequestOf(requester, alias, senderPort));
    }

    // Blocks until the response is there, so call it only after the step that ends the request, or
    // when a page hook answers by itself. A missing response throws instead of passing for an
    // empty answer.
    RouteAnswer answer() {
        const std::optional<RawResponse> response = client_.readResponse();
        if (!response)
            throw std::runtime_error("no answer");
        return RouteAnswer{response->status, parseJson(response->body)};
    }
    // For watching the connection itself where no response is expected.
    TlsTestClient& client() { return client_; }

private:
    // Owns the connection: destroying the WaitingRequest drops it, which is how the tests play a
    // requester that leaves.
    TlsTestClient client_;
};

// GoogleTest builds a new fixture for each test, so page counts, favourites and the clock start
// afresh every time.
class PairRouteLifecycleTest : public ::testing::Test {
protected:
    PairRouteLifecycleTest()
        : clock(std::make_shared<FakeClock>())
        , bravo(TestInstallation::Options{QStringLiteral("Bravo"), clock, nullptr, {}}) {
        // The window is registered before the server starts, so that the first request already
        // finds it.
        PlatformServices::instance().registerAppWindow(&window);
        bravo.start();
    }
    // The destructor body runs before the members are destroyed, so the process-wide services let
    // go of the window's address while it is still valid.
    ~PairRouteLifecycleTest() override { PlatformServices::instance().registerAppWindow(nullptr); }

    // Spins the event loop until the route has opened the pairing request page.
    FavoriteDevice waitForPage(qsizetype pages = 1) {
        // `pages` is the total since the test began, not the number of new pages: waitForPage(2)
        // waits for the second page and returns index 1. On a timeout the expectation fails and
        // value() yields a default device instead of reading past the end.
        EXPECT_TRUE(QTest::qWaitFor([&] { return bravo.ui().pushedPages.size() >= pages; }, 10'000));
        return bravo.ui().pushedPages.value(pages - 1);
    }

    FakeAppWindow window;
    // Must stay declared before `bravo`: members are initialised in declaration order, and `bravo`
    // is given this clock in its options.
    std::shared_ptr<FakeClock> clock;
    TestInstallation bravo;
};

} // namespace

TEST_F(PairRouteLifecycleTest, ARequestWaitsForTheUserAndASecondOneIsTurnedAway) {
    WaitingRequest first(bravo.port(), alpha(), QStringLiteral("Alpha"));
    const FavoriteDevice candidate = waitForPage();

    // The answering side makes this id itself; the one the requester sent ends up in `pairId`.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(candidate.id).hasMatch());
    EXPECT_EQ(candidate.fingerprint, alpha().fingerprint);
    EXPECT_EQ(candidate.ip, QStringLiteral("127.0.0.1"));
    // The port from the request's body, not the port the connection came from.
    EXPECT_EQ(candidate.port, 5000);
    EXPECT_EQ(candidate.alias, QStringLiteral("Alpha"));
    EXPECT_EQ(candidate.pairId, QStringLiteral("Alpha-id"));
    EXPECT_TRUE(candidate.allowStartShow);
    EXPECT_TRUE(candidate.allowControlShow);
    EXPECT_FALSE(candidate.hideDevice);
    EXPECT_EQ(candidate.editedAlias, std::nullopt);
    ASSERT_TRUE(bravo.server().state()->hasPendingPairing());
    EXPECT_EQ(bravo.server().state()->pairFingerprint, alpha().fingerprint);
    EXPECT_TRUE(window.calls.contains(QStringLiteral("activate"))) << "the window comes forward";

    // Charlie asks from the same address as Alpha, yet gets 409 and not the cool-down's 429: the
    // first request has not ended, so only the occupied slot stands in the way.
    const RouteAnswer second =
        sendToRoute(bravo.port(), pairRequestOf(TestIdentity::charlie(), QStringLiteral("Charlie")),
                    TestIdentity::charlie().tls);
    EXPECT_EQ(second.status, 409);
    EXPECT_EQ(second.message(), QStringLiteral("Another pairing is active"));
    EXPECT_EQ(bravo.ui().pushedPages.size(), 1);

    clock->advance(299'999ms);
    // Lets the event loop run for a moment, so that a timeout firing too early would show in the
    // next check.
    QTest::qWait(20);
    EXPECT_TRUE(bravo.server().state()->hasPendingPairing()) << "still within the 300 s";
    clock->advance(1ms);
    // The clock now stands at exactly 300 s. Expiry gives the requester the same status and
    // message as a decline.
    const RouteAnswer expired = first.answer();
    EXPECT_EQ(expired.status, 403);
    EXPECT_EQ(expired.message(), QStringLiteral("Pairing request declined"));
    EXPECT_FALSE(bravo.server().state()->hasPendingPairing());
    EXPECT_EQ(bravo.server().state()->pairFingerprint, std::nullopt);

    // The page may still be open after the expiry, so the user can press approve on a request that
    // has already been answered. The channel then refuses, and the favourite must not be stored.
    PairingRequestActions actions(bravo.pairingRequestServices());
    EXPECT_FALSE(test::waitFor(actions.approve(candidate, bravo.ui().pushedRequests.value(0))))
        << "the answer comes too late";
    EXPECT_TRUE(bravo.favorites().state().isEmpty()) << "a late approval stores nothing";
}

TEST_F(PairRouteLifecycleTest, AnApprovalStoresTheRequesterAndAnswersWithTheNewId) {
    auto actions = std::make_shared<PairingRequestActions>(bravo.pairingRequestServices());
    // Approves as soon as the page is pushed, so the test never waits for a page. The task that
    // approve() returns is not awaited; the hook's shared pointer keeps the actions alive
    // meanwhile.
    bravo.ui().onPairingRequestPage = [actions](const FavoriteDevice& candidate,
                                                const std::shared_ptr<PairResponseChannel>& request) {
        actions->approve(candidate, request);
    };

    WaitingRequest request(bravo.port(), alpha(), QStringLiteral("Alpha"));
    const RouteAnswer answer = request.answer();
    ASSERT_EQ(answer.status, 200);
    const PairDto reply = PairDto::fromJson(answer.body);
    const FavoriteDevice candidate = bravo.ui().pushedPages.value(0);
    // The ids cross over: the reply carries the id Bravo made for its new favourite, while that
    // favourite keeps "Alpha-id" as its `pairId`.
    EXPECT_EQ(reply.pairId, candidate.id);
    EXPECT_EQ(reply.info.fingerprint, bravo.fingerprint());
    EXPECT_EQ(reply.info.port, bravo.port());
    EXPECT_EQ(bravo.favorites().state(), FavoriteList{candidate});
    EXPECT_FALSE(bravo.server().state()->hasPendingPairing());
    // A channel takes one answer; a second one is refused even though it agrees with the first.
    EXPECT_FALSE(respondToPairingRequest(bravo.server(), bravo.ui().pushedRequests.value(0), true))
        << "answered already";
}

TEST_F(PairRouteLifecycleTest, ADeclineIsAnsweredAtOnceAndStoresNothing) {
    // The clock is never moved in this test, so the 403 can only come from this decline and not
    // from the timeout.
    bravo.ui().onPairingRequestPage = [this](const FavoriteDevice&,
                                             const std::shared_ptr<PairResponseChannel>& request) {
        PairingRequestActions(bravo.pairingRequestServices()).decline(request);
    };
    WaitingRequest request(bravo.port(), alpha(), QStringLiteral("Alpha"));
    const RouteAnswer answer = request.answer();
    EXPECT_EQ(answer.status, 403);
    EXPECT_EQ(answer.message(), QStringLiteral("Pairing request declined"));
    EXPECT_TRUE(bravo.favorites().state().isEmpty());
    EXPECT_FALSE(bravo.server().state()->hasPendingPairing());
}

TEST_F(PairRouteLifecycleTest, StoppingTheServerEndsTheWaitWithoutAnAnswer) {
    WaitingRequest request(bravo.port(), alpha(), QStringLiteral("Alpha"));
    const FavoriteDevice candidate = waitForPage();
    bravo.stop();

    EXPECT_TRUE(request.client().waitForDisconnected());
    // Kept beyond the restart, to show that a channel belongs to its own request and not to
    // whichever one is pending.
    const std::shared_ptr<PairResponseChannel> ended = bravo.ui().pushedRequests.value(0);
    EXPECT_FALSE(respondToPairingRequest(bravo.server(), ended, true));
    PairingRequestActions actions(bravo.pairingRequestServices());
    EXPECT_FALSE(test::waitFor(actions.approve(candidate, ended)));
    EXPECT_TRUE(bravo.favorites().state().isEmpty());

    bravo.start();
    // Same address as before and no time has passed, so this also shows that a stop starts no
    // cool-down. The port is read again after the restart.
    WaitingRequest again(bravo.port(), alpha(), QStringLiteral("Alpha"));
    // The page from before the stop still counts, so the new one is the second.
    waitForPage(2);
    EXPECT_TRUE(bravo.server().state()->hasPendingPairing()) << "the restarted server takes a new request";
    // A decline through the old channel must leave the new request waiting; the next line can
    // answer it only because of that.
    EXPECT_FALSE(respondToPairingRequest(bravo.server(), ended, false))
        << "the ended request answers nothing";
    EXPECT_TRUE(respondToPairingRequest(bravo.server(), bravo.ui().pushedRequests.value(1), false));
    EXPECT_EQ(again.answer().status, 403);
}

TEST_F(PairRouteLifecycleTest, ARequesterThatLeavesFreesTheSlotAtOnce) {
    auto first = std::make_unique<WaitingRequest>(bravo.port(), alpha(), QStringLiteral("Alpha"));
    waitForPage();
    ASSERT_TRUE(bravo.server().state()->hasPendingPairing());

    // Closes the connection while the request is still waiting.
    first.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bravo.server().state()->hasPendingPairing(); }, 10'000))
        << "no answer can reach the requester, and the fake clock stands still";
    const std::shared_ptr<PairResponseChannel> left = bravo.ui().pushedRequests.value(0);
    EXPECT_FALSE(respondToPairingRequest(bravo.server(), left, true));

    WaitingRequest next(bravo.port(), TestIdentity::charlie(), QStringLiteral("Charlie"), 5000, otherHost);
    EXPECT_EQ(waitForPage(2).fingerprint, TestIdentity::charlie().fingerprint);
    EXPECT_EQ(bravo.server().state()->pairFingerprint, TestIdentity::charlie().fingerprint);
    EXPECT_FALSE(respondToPairingRequest(bravo.server(), left, true)) << "Alpha's page cannot answer Charlie";
    EXPECT_TRUE(respondToPairingRequest(bravo.server(), bravo.ui().pushedRequests.value(1), false));
    EXPECT_EQ(next.answer().status, 403);
}

// A host that asks again and again and drops each request: once one of its requests opened the page and
// ended without an approval, the same address is turned away for the cool-down before anything opens or
// comes forward, and told in the log once a minute. Other hosts are not held back.
TEST_F(PairRouteLifecycleTest, AnAddressWhoseRequestWasDroppedIsTurnedAwayForTheCooldown) {
    LogCapture log;
    // Counts the refusal lines by their exact text; how often they appear is checked against the
    // fake clock below.
    const auto refusalLines = [&log] {
        return log.count(QStringLiteral("Pairing"),
                         QStringLiteral("Refusing pairing requests from 127.0.0.1: one was declined, left "
                                        "unanswered or dropped less than 30 s ago."));
    };
    const auto askAgain = [this] {
        return sendToRoute(bravo.port(), pairRequestOf(alpha(), QStringLiteral("Alpha")), alpha().tls);
    };
    auto dropped = std::make_unique<WaitingRequest>(bravo.port(), alpha(), QStringLiteral("Alpha"));
    waitForPage();
    dropped.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bravo.server().state()->hasPendingPairing(); }, 10'000));
    // The dropped request brought the window forward itself; clearing its calls leaves only what
    // the refused attempts cause.
    window.calls.clear();

    // The attempts fall at 0, 5 and 10 s after the drop, and the loop leaves the clock at 15 s.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const RouteAnswer again = askAgain();
        EXPECT_EQ(again.status, 429);
        EXPECT_EQ(again.message(), QStringLiteral("Too many pairing requests"));
        clock->advance(5s);
    }
    EXPECT_EQ(bravo.ui().pushedPages.size(), 1);
    EXPECT_FALSE(bravo.server().state()->hasPendingPairing());
    EXPECT_TRUE(window.calls.isEmpty()) << "the window stays where it is";
    EXPECT_EQ(refusalLines(), 1);

    WaitingRequest other(bravo.port(), TestIdentity::charlie(), QStringLiteral("Charlie"), 5000, otherHost);
    EXPECT_EQ(waitForPage(2).ip, QStringLiteral("127.0.0.2"));
    EXPECT_TRUE(respondToPairingRequest(bravo.server(), bravo.ui().pushedRequests.value(1), false));
    EXPECT_EQ(other.answer().status, 403);

    // The clock goes to 1 ms before the end of the cool-down: with 30 s, 15 s + 14.999 s = 29.999
    // s. One more millisecond opens a page again, so the refused attempts in between have not
    // prolonged the hold.
    clock->advance(PairingCooldown::cooldown - 15s - 1ms);
    EXPECT_EQ(askAgain().status, 429);
    clock->advance(1ms);
    const auto openAndDecline = [&](qsizetype page) {
        WaitingRequest request(bravo.port(), alpha(), QStringLiteral("Alpha"));
        waitForPage(page);
        ASSERT_TRUE(
            respondToPairingRequest(bravo.server(), bravo.ui().pushedRequests.value(page - 1), false));
        EXPECT_EQ(request.answer().status, 403);
    };
    openAndDecline(3);
    // Counted from the decline at 30 s, so the clock is at 59.999 s: still refused, and still
    // inside the minute that began with the log line at 0 s.
    clock->advance(PairingCooldown::cooldown - 1ms);
    EXPECT_EQ(askAgain().status, 429);
    EXPECT_EQ(refusalLines(), 1) << "within the minute of the first line";
    clock->advance(1ms);
    // At 60 s the address is free again and page 4 is declined at once. The next attempt is
    // refused at that same instant, and as the minute is over it is logged a second time.
    openAndDecline(4);
    EXPECT_EQ(askAgain().status, 429);
    EXPECT_EQ(refusalLines(), 2);
}

// However a request ends without an approval, its address is held back; an approval holds nothing back
// (nor does a server that stopped while the request waited, as the test of the stop shows).
TEST_F(PairRouteLifecycleTest, EveryEndButAnApprovalHoldsTheAddressBack) {
    struct Case {
        const char* name;
        // Ends the waiting request. `page` is a zero-based index into the pushed lists, whereas
        // `pages` below is a count.
        std::function<void(int page)> end;
        int status;
        bool heldBack;
    };
    auto actions = std::make_shared<PairingRequestActions>(bravo.pairingRequestServices());
    const std::vector<Case> cases{
        {"approved",
         [&](int page) {
             test::waitFor(
                 actions->approve(bravo.ui().pushedPages.value(page), bravo.ui().pushedRequests.value(page)));
         },
         200, false},
        {"declined", [&](int page) { actions->decline(bravo.ui().pushedRequests.value(page)); }, 403, true},
        {"unanswered", [&](int) { clock->advance(PairRoute::answerTimeout); }, 403, true},
    };
    int pages = 0;
    int host = 10;
    // Pages add up over the cases: the approved one opens pages 1 and 2, as its address may ask
    // again; the declined one opens page 3 and the unanswered one page 4, and their second
    // requests open none.
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const QHostAddress from(QStringLiteral("127.0.0.%1").arg(host++));
        WaitingRequest request(bravo.port(), alpha(), QStringLiteral("Alpha"), 5000, from);
        waitForPage(++pages);
        each.end(pages - 1);
        EXPECT_EQ(request.answer().status, each.status);

        // The clock has not moved since the first request ended. In the unanswered case this shows
        // that the hold counts from the end of the request: counted from its arrival, it would
        // have run out during the 300 s wait.
        WaitingRequest next(bravo.port(), alpha(), QStringLiteral("Alpha"), 5000, from);
        if (each.heldBack) {
            EXPECT_EQ(next.answer().status, 429);
            EXPECT_EQ(bravo.ui().pushedPages.size(), pages);
            continue;
        }
        waitForPage(++pages);
        // Declined only to finish the request, so that the slot is free for the next case.
        ASSERT_TRUE(
            respondToPairingRequest(bravo.server(), bravo.ui().pushedRequests.value(pages - 1), false));
        EXPECT_EQ(next.answer().status, 403);
    }
}

TEST_F(PairRouteLifecycleTest, TheNavigatorMustBeMountedForThePage) {
    bravo.ui().mounted = false;
    // Read before the request is sent, so that a later, higher count can only come from the
    // handling of this request.
    const int checksBefore = bravo.ui().mountedChecks;
    WaitingRequest request(bravo.port(), alpha(), QStringLiteral("Alpha"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bravo.server().state()->hasPendingPairing(); }, 10'000));
    // The route has decided about its page once it has asked whether the navigator is mounted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bravo.ui().mountedChecks > checksBefore; }, 10'000));
    EXPECT_TRUE(bravo.ui().pushedPages.isEmpty());
    // Without a page nobody can answer. The request still holds the slot and ends by the ordinary
    // timeout.
    clock->advance(300s);
    EXPECT_EQ(request.answer().status, 403);
}

// ---- the candidate -------------------------------------------------------------------------------

TEST(PairRouteCandidateTest, KeepsWhatTheUserSetAndFallsBackToTheOwnPort) {
    // Device model, device type and port are left out, to reach the fallbacks for an incomplete
    // request.
    const RegisterDto info{QStringLiteral("Alpha"), std::nullopt, std::nullopt,
                           QStringLiteral("f1"),    std::nullopt, QStringLiteral("V10")};
    const PairDto request{info, QStringLiteral("their-id")};

    // Arguments after the request: the requester's address, the answering side's own port, the new
    // id, and the favourite already stored for this device, here none.
    const FavoriteDevice fresh = PairRoute::candidateFor(request, QStringLiteral("10.0.0.7"), 41287,
                                                         QStringLiteral("new"), std::nullopt);
    EXPECT_EQ(fresh.id, QStringLiteral("new"));
    EXPECT_EQ(fresh.ip, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(fresh.port, 41287) << "no port sent";
    EXPECT_EQ(fresh.deviceType, DeviceType::Unknown);
    EXPECT_EQ(fresh.pairId, QStringLiteral("their-id"));

    PairDto stopped = request;
    // A port of -1 counts as no port, so the own port 41287 stands in; the 50000 further down is
    // taken as sent.
    stopped.info.port = -1;
    EXPECT_EQ(
        PairRoute::candidateFor(stopped, QStringLiteral("10.0.0.7"), 41287, QStringLiteral("n"), std::nullopt)
            .port,
        41287)
        << "a requester whose server is stopped";
    stopped.info.port = 50000;
    EXPECT_EQ(
        PairRoute::candidateFor(stopped, QStringLiteral("10.0.0.7"), 41287, QStringLiteral("n"), std::nullopt)
            .port,
        50000);

    // Same fingerprint as the request, but each other field differs from what a new candidate
    // would get, so the result tells which side a value came from.
    FavoriteDevice existing;
    existing.id = QStringLiteral("old");
    existing.fingerprint = QStringLiteral("f1");
    existing.alias = QStringLiteral("Old name");
    existing.editedAlias = QStringLiteral("Living room");
    existing.allowStartShow = false;
    existing.allowControlShow = false;
    existing.hideDevice = true;
    existing.pairId = QStringLiteral("old-pair");
    // Pairing again takes id, alias and pair id anew, and keeps what the user chose: the edited
    // alias, both permissions and the hidden state.
    const FavoriteDevice repaired =
        PairRoute::candidateFor(request, QStringLiteral("10.0.0.7"), 41287, QStringLiteral("new"), existing);
    EXPECT_EQ(repaired.id, QStringLiteral("new"));
    EXPECT_EQ(repaired.alias, QStringLiteral("Alpha")) << "the requester's own alias";
    EXPECT_EQ(repaired.editedAlias, QStringLiteral("Living room"));
    EXPECT_FALSE(repaired.allowStartShow);
    EXPECT_FALSE(repaired.allowControlShow);
    EXPECT_TRUE(repaired.hideDevice);
    EXPECT_EQ(repaired.pairId, QStringLiteral("their-id"));
}

// The log tells each request and what became of it, with the requester's alias and address.
TEST_F(PairRouteLifecycleTest, TheLogTellsEachRequestAndItsAnswerAtInfo) {
    // Keeps the order of the records and drops other loggers and levels, so the comparisons below
    // also fail on an extra or misplaced line.
    const auto infoLines = [](const LogCapture& log) {
        QStringList lines;
        for (const LogRecord& record : log.records()) {
            if (record.loggerName == QLatin1String("Pairing") && record.level == LogLevel::Info)
                lines << record.message;
        }
        return lines;
    };
    const QString requester = QStringLiteral("\"Alpha\" at 127.0.0.1");
    struct Case {
        bool approve;
        QString outcome;
    };
    for (const Case& answer :
         {Case{true, QStringLiteral("Approved the pairing request from ") + requester},
          Case{false, QStringLiteral("Declined the pairing request from ") + requester}}) {
        SCOPED_TRACE(answer.outcome.toStdString());
        // A new capture for each case, so the lines of the previous one are not counted again.
        LogCapture log;
        auto actions = std::make_shared<PairingRequestActions>(bravo.pairingRequestServices());
        // Replaces the hook of the previous case. `approve` is copied because the hook stays
        // installed after this turn of the loop.
        bravo.ui().onPairingRequestPage =
            [actions, approve = answer.approve](const FavoriteDevice& candidate,
                                                const std::shared_ptr<PairResponseChannel>& request) {
                if (approve)
                    actions->approve(candidate, request);
                else
                    actions->decline(request);
            };
        WaitingRequest request(bravo.port(), alpha(), QStringLiteral("Alpha"));
        EXPECT_EQ(request.answer().status, answer.approve ? 200 : 403);
        EXPECT_EQ(infoLines(log),
                  (QStringList{QStringLiteral("Pairing request from ") + requester, answer.outcome}));
    }

    // A request nobody answers in time, from another host: the declined one holds 127.0.0.1 back.
    LogCapture log;
    // Without the hook the page opens but nobody answers, which leaves the timeout to end the
    // request.
    bravo.ui().onPairingRequestPage = nullptr;
    WaitingRequest request(bravo.port(), TestIdentity::charlie(), QStringLiteral("Charlie"), 5000, otherHost);
    // The third page: the two cases above opened one each.
    waitForPage(3);
    clock->advance(300'000ms);
    EXPECT_EQ(request.answer().status, 403);
    EXPECT_EQ(infoLines(log),
              (QStringList{QStringLiteral("Pairing request from \"Charlie\" at 127.0.0.2"),
                           QStringLiteral("Pairing request from \"Charlie\" at 127.0.0.2 went unanswered")}));
}
