/*
 * These tests drive the gallery session routes of one installation, the source, by sending it HTTP
 * requests as a second installation, the display, would. A test usually starts an outgoing
 * session, optionally mirrors it on the display, sends requests or calls the source's controller
 * directly, and then checks the answers together with what they left behind in session state,
 * traffic counters, caches and network log. The give-up tests run on a fake clock, so timeouts
 * pass without real waiting. The last group covers ending a session when the application exits,
 * where a bool says whether the exit may go on.
 */
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/fixtures/TestImages.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include "gallery/rendition/RenditionDiskCache.h"
#include "gallery/rendition/SessionRenditions.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

// The rest is appended as it stands, without escaping, so it may carry a query string or
// percent-encoded bytes. Left empty, the path names the session itself, which is what the end
// route is called on with DELETE.
QString sessionRoutePath(const OutgoingGallerySession& session, const QString& rest = {}) {
    return QStringLiteral("/gallery/session/") + session.sessionId + rest;
}

class SessionRoutes : public ::testing::Test {
protected:
    // The three files share one 2400x1600 picture, and other tests rely on that 3:2 shape: scaled
    // to 1920 wide it is 1280 high, and to 256 wide it is 170.67 high, which rounds to 171.
    QList<GalleryItem> threeItems() {
        const QByteArray jpeg = testimages::encode(testimages::halves(2400, 1600));
        return {world_.fileItem(QStringLiteral("one.jpg"), jpeg),
                world_.fileItem(QStringLiteral("two.jpg"), jpeg),
                world_.fileItem(QStringLiteral("three.jpg"), jpeg)};
    }

    // googletest builds a new fixture object for each test, so sessions, counters and logs of one
    // test are not seen by the next. Exact counts in the assertions depend on that.
    SessionWorld world_;
};

// The guards come first, in this order, on every source route and on the end route.
TEST_F(SessionRoutes, everyRouteRefusesARequestThatIsNotOfTheSession) {
    const OutgoingGallerySession session = world_.startOutgoing(threeItems());
    // The stranger is a copy that keeps the valid token and changes only the id, so its refusal
    // shows that a token is worth nothing under another session's path. The original stays
    // untouched for the comparison at the end.
    const OutgoingGallerySession other = [&] {
        OutgoingGallerySession copy = session;
        copy.sessionId = QString(32, QLatin1Char('a'));
        return copy;
    }();
    struct Route {
        QByteArray method;
        QString rest;
    };
    const Route routes[] = {
        {"GET", QStringLiteral("/items")},
        {"HEAD", QStringLiteral("/items")},
        {"GET", QStringLiteral("/assets/") + session.assets[0].first + QStringLiteral("?variant=thumbnail")},
        {"PUT", QStringLiteral("/receiver-state")},
        {"GET", QStringLiteral("/health")},
        {"DELETE", QString()}};
    struct Caller {
        const char* name;
        const OutgoingGallerySession* session;
        // An empty optional sends no authorization header at all, which differs from sending one
        // with a bad value.
        std::optional<QByteArray> authorization;
    };
    // Each caller breaks one thing: the header itself, the case of the scheme, the single blank
    // after it, the token's content, its length, or the session id. The wrong token keeps the
    // first 42 real characters, so a comparison of only a prefix would let it through.
    const Caller callers[] = {
        {"noHeader", &session, std::nullopt},
        {"lowerCaseBearer", &session, "bearer " + session.token.toUtf8()},
        {"twoBlanks", &session, "Bearer  " + session.token.toUtf8()},
        {"wrongToken", &session, "Bearer " + session.token.left(42).toUtf8() + "x"},
        {"shortToken", &session, QByteArray("Bearer abc")},
        {"otherSessionId", &other, "Bearer " + session.token.toUtf8()},
    };
    for (const Route& route : routes) {
        for (const Caller& caller : callers) {
            HttpRequest request =
                world_.toSource(route.method, sessionRoutePath(*caller.session, route.rest));
            if (caller.authorization)
                request = request.withHeader("authorization", *caller.authorization);
            // The body is well formed, so a refusal of the PUT can only come from the session
            // check and not from the body parser, which answers 400.
            if (route.method == "PUT")
                request = request.withBody(R"({"state":{}})", "application/json");
            const HttpResponse response = world_.send(request);
            EXPECT_EQ(response.status, 401)
                << route.method.constData() << " " << route.rest.toStdString() << " " << caller.name;
            // An answer to HEAD carries no body, so there is no message to compare.
            if (route.method != "HEAD") {
                EXPECT_EQ(SessionWorld::messageOf(response), QStringLiteral("Invalid session token"))
                    << caller.name;
            }
        }
    }
    // After 36 refused requests, six routes by six callers, the session must be equal to the one
    // started. The PUT and DELETE among them would have changed or ended it had one passed.
    EXPECT_EQ(world_.source.controller().state().outgoing, session);
}

TEST_F(SessionRoutes, theHealthRouteAnswersTheSessionsDisplay) {
    const OutgoingGallerySession session = world_.startOutgoing(threeItems());
    const HttpResponse health =
        world_.sendAsDisplay("GET", sessionRoutePath(session, QStringLiteral("/health")), session.token);
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(SessionWorld::messageOf(health), QStringLiteral("OK"));
    // HEAD goes through the same checks and gives the same status as GET, only without the body.
    const HttpResponse head =
        world_.sendAsDisplay("HEAD", sessionRoutePath(session, QStringLiteral("/health")), session.token);
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.isEmpty());
}

TEST_F(SessionRoutes, itemsArePagedInTheOrderOfTheAssets) {
    const OutgoingGallerySession session = world_.startOutgoing(threeItems());
    struct Page {
        const char* query;
        QList<int> indexes;
        // The offset expected in the answer is the one asked for, not the position the page really
        // starts at.
        int offset;
    };
    // Out-of-range values are bent rather than refused. Offset -5 starts at the first item but is
    // reported as -5, limit 0 still yields one item, and a limit past the end yields what remains.
    // An offset beyond the list gives an empty page with status 200, and values that are not
    // numbers count as if they were left out.
    const Page pages[] = {{"", {0, 1, 2}, 0},
                          {"?offset=-5&limit=0", {0}, -5},
                          {"?offset=1&limit=1", {1}, 1},
                          {"?offset=2&limit=1000", {2}, 2},
                          {"?offset=7", {}, 7},
                          {"?offset=x&limit=y", {0, 1, 2}, 0}};
    for (const Page& page : pages) {
        const HttpResponse response = world_.sendAsDisplay(
            "GET", sessionRoutePath(session, QStringLiteral("/items") + QLatin1String(page.query)),
            session.token);
        ASSERT_EQ(response.status, 200) << page.query;
        Json expectedItems = Json::array();
        for (const int index : page.indexes)
            expectedItems.push_back(Json{{"id", toJsonString(session.assets[index].first)}});
        Json expected = Json::object();
        expected["items"] = expectedItems;
        expected["offset"] = page.offset;
        // The count is the number of items on this page, not the total of the session: for offset
        // 2 of three items it is 1.
        expected["count"] = page.indexes.size();
        EXPECT_EQ(response.json(), expected) << page.query;
    }
}

TEST_F(SessionRoutes, theLimitOfAPageIsFiveHundred) {
    QList<GalleryItem> items;
    const GalleryItem item =
        world_.fileItem(QStringLiteral("same.jpg"), testimages::encode(testimages::halves(8, 8)));
    // The same item is added 600 times. Repeats are not merged, since a session of one distinct
    // asset could never fill a page of 500.
    for (int index = 0; index < 600; ++index)
        items.append(item);
    const OutgoingGallerySession session = world_.startOutgoing(items);
    // The query asks for more than both the cap and the list, so 500 can only be the cap: without
    // it the answer would hold all 600.
    const HttpResponse response = world_.sendAsDisplay(
        "GET", sessionRoutePath(session, QStringLiteral("/items?limit=1000")), session.token);
    EXPECT_EQ(response.json()["count"], 500);
    EXPECT_EQ(response.json()["items"].size(), 500u);
}

TEST_F(SessionRoutes, assetsAreJpegRenditionsOfTheAskedSize) {
    const OutgoingGallerySession session = world_.startOutgoing(threeItems());
    const QString asset = QStringLiteral("/assets/") + session.assets[1].first;
    struct Ask {
        const char* query;
        QSize size;
    };
    // A thumbnail has one fixed size and ignores the edge, so the first two asks expect the same
    // picture. Only the display variant is scaled to the edge it names.
    const Ask asks[] = {{"?variant=thumbnail", QSize(256, 171)},
                        {"?variant=thumbnail&edge=3840", QSize(256, 171)},
                        {"?variant=display&edge=1920", QSize(1920, 1280)}};
    for (const Ask& ask : asks) {
        const HttpResponse response = world_.sendAsDisplay(
            "GET", sessionRoutePath(session, asset + QLatin1String(ask.query)), session.token);
        ASSERT_EQ(response.status, 200) << ask.query;
        EXPECT_EQ(response.header("content-type"), "image/jpeg");
        EXPECT_EQ(response.header("cache-control"), "no-store");
        EXPECT_EQ(response.header("x-content-type-options"), "nosniff");
        EXPECT_EQ(testimages::sizeOf(response.body), ask.size) << ask.query;
    }
    const QStringList log = world_.source.networkLog();
    // Each served asset writes one SEND line, in the order of the requests, so the third line
    // belongs to the display ask. Its size in KB is left out of the checks because it depends on
    // the JPEG encoder.
    const QStringList sent = log.filter(QStringLiteral("[Gallery] SEND "));
    ASSERT_EQ(sent.size(), 3);
    EXPECT_TRUE(sent[2].startsWith(QStringLiteral("[Gallery] SEND display@1920 "))) << sent[2].toStdString();
    EXPECT_TRUE(sent[2].endsWith(QStringLiteral(" KB \"two.jpg\""))) << sent[2].toStdString();
    EXPECT_EQ(world_.source.controller().counters().sentCount, 3);
}

TEST_F(SessionRoutes, aRenditionReplacedOnDiskIsServedWholeAsTheOldOrTheNewFile) {
    // Fills a buffer with bytes that depend on both position and step, so two versions differ
    // nearly throughout and a mix of them would not compare equal. At position 100, step 7 gives
    // 700 >> 8 = 2 and step 13 gives 1300 >> 8 = 5.
    const auto pattern = [](qsizetype size, int step) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * step) >> 8);
        return bytes;
    };
    const QList<GalleryItem> items = threeItems();
    const QDir kept(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                        .filePath(RenditionDiskCache::directoryName));
    ASSERT_TRUE(kept.mkpath(QStringLiteral(".")));
    // The file name is built from the same key, variant, edge and quality that the request below
    // leads to. If one of them differed, the source would miss this file and render the picture
    // itself, and the comparison of bytes would fail.
    const QString path = kept.filePath(RenditionDiskCache::fileName(
        items[0].key(), GalleryAssetVariant::Display, 1920, SessionRenditions::displayQuality));
    // Writes beside the target and renames over it, which on POSIX swaps the name in one step. A
    // reader that already has the old file open keeps the old content, while the next open finds
    // the new one. Writing into the target directly would let a reader see half of each.
    const auto replace = [&](const QByteArray& bytes) {
        const QString temporary = path + QStringLiteral(".1_1.tmp");
        QFile file(temporary);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        // Closing flushes Qt's write buffer. The rename must come after it, or the new name could
        // show an incomplete file.
        file.close();
        ASSERT_EQ(::rename(temporary.toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0);
    };
    const auto ask = [&](const OutgoingGallerySession& session) {
        return world_.sendAsDisplay(
            "GET",
            sessionRoutePath(session, QStringLiteral("/assets/") + session.assets[0].first +
                                          QStringLiteral("?variant=display&edge=1920")),
            session.token);
    };

    // Each session asks once: its memory holds nothing yet, so each answer is read from the file as it
    // is then, while the answers before it may still be held by the server.
    const QByteArray versions[] = {pattern(3 * 1024 * 1024, 7), pattern(3 * 1024 * 1024, 13),
                                   pattern(1024 * 1024 + 5, 3)};
    // The last version is shorter than the two before it and not a whole number of MiB, so a
    // length remembered from an earlier file would show up. The patterns are not JPEG data at all,
    // which also shows that a kept file is sent as it is, without decoding.
    for (const QByteArray& version : versions) {
        replace(version);
        const HttpResponse response = ask(world_.startOutgoing(items));
        ASSERT_EQ(response.status, 200);
        EXPECT_EQ(response.body.size(), version.size());
        // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of both arrays.
        EXPECT_TRUE(response.body == version);
    }
    // The three hits come from three sessions: starting one over a running one keeps the counts,
    // whereas ending a session clears them.
    EXPECT_EQ(world_.source.controller().renditionCounters().diskHits, 3);
}

TEST_F(SessionRoutes, anAssetRequestThatCannotBeServedSaysWhy) {
    QList<GalleryItem> items = threeItems();
    // An undecodable file does not stop the session from starting. It becomes the fourth asset,
    // index 3, and fails only once a rendition of it is asked for.
    items.append(world_.fileItem(QStringLiteral("broken.jpg"), QByteArray("not a picture at all")));
    const OutgoingGallerySession session = world_.startOutgoing(items);
    const QString good = session.assets[0].first;
    const QString broken = session.assets[3].first;
    struct Ask {
        const char* name;
        QString rest;
        int status;
        const char* message;
    };
    // A request whose form is wrong gets 400, and one that is well formed but leads to no picture
    // gets 404. The upper-case id is still valid hex, so it passes the form check and then fails
    // the case-sensitive lookup. The encoded control characters and the blank are decoded before
    // the check, so the whole segment must match: a regular expression ending in a plain dollar
    // sign would accept the id followed by a line feed.
    const Ask asks[] = {
        {"shortId", QStringLiteral("/assets/abc?variant=thumbnail"), 400, "Invalid asset ID"},
        {"nonHexId",
         QStringLiteral("/assets/") + QString(32, QLatin1Char('g')) + QStringLiteral("?variant=thumbnail"),
         400, "Invalid asset ID"},
        {"noVariant", QStringLiteral("/assets/") + good, 400, "Invalid asset variant"},
        {"capitalVariant", QStringLiteral("/assets/") + good + QStringLiteral("?variant=Display&edge=1920"),
         400, "Invalid asset variant"},
        {"displayWithoutEdge", QStringLiteral("/assets/") + good + QStringLiteral("?variant=display"), 400,
         "Invalid display edge"},
        {"edgeOffTheLadder", QStringLiteral("/assets/") + good + QStringLiteral("?variant=display&edge=2000"),
         400, "Invalid display edge"},
        {"upperCaseId", QStringLiteral("/assets/") + good.toUpper() + QStringLiteral("?variant=thumbnail"),
         404, "Asset unavailable"},
        {"unknownId",
         QStringLiteral("/assets/") + QString(32, QLatin1Char('0')) + QStringLiteral("?variant=thumbnail"),
         404, "Asset unavailable"},
        {"undecodable", QStringLiteral("/assets/") + broken + QStringLiteral("?variant=display&edge=1280"),
         404, "Asset unavailable"},
        {"lineFeedAfterTheId", QStringLiteral("/assets/") + good + QStringLiteral("%0A?variant=thumbnail"),
         400, "Invalid asset ID"},
        {"lineBreakAfterTheId",
         QStringLiteral("/assets/") + good + QStringLiteral("%0D%0A?variant=thumbnail"), 400,
         "Invalid asset ID"},
        {"spaceAfterTheId", QStringLiteral("/assets/") + good + QStringLiteral("%20?variant=thumbnail"), 400,
         "Invalid asset ID"},
        {"nulAfterTheId", QStringLiteral("/assets/") + good + QStringLiteral("%00?variant=thumbnail"), 400,
         "Invalid asset ID"},
    };
    for (const Ask& ask : asks) {
        const HttpResponse response =
            world_.sendAsDisplay("GET", sessionRoutePath(session, ask.rest), session.token);
        EXPECT_EQ(response.status, ask.status) << ask.name;
        EXPECT_EQ(SessionWorld::messageOf(response), QLatin1String(ask.message)) << ask.name;
    }
    // Refused and failed asks do not count as sent, so the counter stays at zero after the whole
    // table.
    EXPECT_EQ(world_.source.controller().counters().sentCount, 0);
}

// The extra text lands after the inner state object but still inside the outer one, so it must
// begin with a comma. Without it, receiverReport(3, 1) gives
// {"state":{"revision":3,"currentIndex":1}}.
QByteArray receiverReport(int revision, int currentIndex, const char* extra = "") {
    return QStringLiteral(R"({"state":{"revision":%1,"currentIndex":%2}%3})")
        .arg(revision)
        .arg(currentIndex)
        .arg(QLatin1String(extra))
        .toUtf8();
}

TEST_F(SessionRoutes, receiverStateReportsApplyUnlessOlderOrMalformed) {
    OutgoingGallerySession session = world_.startOutgoing(threeItems());
    GallerySessionController& controller = world_.source.controller();
    const QString path = sessionRoutePath(session, QStringLiteral("/receiver-state"));
    struct Step {
        const char* name;
        QByteArray body;
        int status;
        const char* message;
        // The expected values describe the session after the step, and the steps build on each
        // other, so moving or removing one changes what the later ones should find.
        int expectedRevision;
        int expectedIndex;
        bool expectedControl;
    };
    // Revision 2 after 3 is older: it is dropped whole, control flag included, yet answered with
    // 200. An equal revision still applies, which moves the index from 2 to 1. A well-formed
    // shuffle report may also be dropped with 200, while the order 0, 0, 1 repeats one index and
    // lacks another and is malformed. A malformed report changes nothing, even if its revision is
    // newer. A body without a state key is read as the state itself, so revision 5 applies. The
    // last body is one byte over 64 KiB.
    const Step steps[] = {
        {"applied", receiverReport(3, 2, R"(,"canSourceControl":true,"shuffleReady":false)"), 200, "OK", 3, 2,
         true},
        {"older", receiverReport(2, 0, R"(,"canSourceControl":false)"), 200, "OK", 3, 2, true},
        {"sameRevisionOtherIndex", receiverReport(3, 1), 200, "OK", 3, 1, true},
        {"shuffleNotAccepted", R"({"state":{"revision":9,"shuffle":true,"shuffleOrder":[2,0,1]}})", 200, "OK",
         3, 1, true},
        {"badOrder", R"({"state":{"revision":9,"shuffle":true,"shuffleOrder":[0,0,1]}})", 400,
         "Request body malformed", 3, 1, true},
        {"notJson", "{", 400, "Request body malformed", 3, 1, true},
        {"array", "[]", 400, "Request body malformed", 3, 1, true},
        {"stateNotObject", R"({"state":5})", 400, "Request body malformed", 3, 1, true},
        {"flagNotBoolean", receiverReport(4, 0, R"(,"canSourceControl":"yes")"), 400,
         "Request body malformed", 3, 1, true},
        {"wholeObjectAsState", R"({"revision":5,"currentIndex":0})", 200, "OK", 5, 0, true},
        {"tooLarge", QByteArray(65'537, ' '), 413, "Request body too large", 5, 0, true},
    };
    for (const Step& step : steps) {
        const HttpResponse response = world_.sendAsDisplay("PUT", path, session.token, step.body);
        EXPECT_EQ(response.status, step.status) << step.name;
        EXPECT_EQ(SessionWorld::messageOf(response), QLatin1String(step.message)) << step.name;
        // Read from the controller again in each step, so the check sees what this request left
        // behind rather than the local copy from the start.
        const OutgoingGallerySession& held = *controller.state().outgoing;
        EXPECT_EQ(held.state.revision, step.expectedRevision) << step.name;
        EXPECT_EQ(held.state.currentIndex, step.expectedIndex) << step.name;
        EXPECT_EQ(held.canSourceControl, step.expectedControl) << step.name;
    }
}

// The display answered, so it is there: even a report the filters drop cancels the give-up.
TEST(SessionGiveUp, anOlderReportStillMarksTheDisplayReachableAndCancelsTheGiveUp) {
    const auto clock = std::make_shared<FakeClock>();
    SessionWorld world(clock);
    OutgoingGallerySession session = world.startOutgoing({});
    GallerySessionController& controller = world.source.controller();
    // The timer arms only for a display marked unreachable, so the flag is published before the
    // timer is started. Revision 7 makes the report with revision 2 an old one.
    session.remoteReachable = false;
    session.state.revision = 7;
    controller.publishState(controller.state().withOutgoing(session));
    controller.startUnreachableTimer();
    // Without this check the later one for a disarmed timer would also pass if it had never been
    // armed.
    ASSERT_TRUE(controller.isGiveUpArmed());

    controller.applyReceiverState(Json::parse(R"({"state":{"revision":2}})"));
    EXPECT_TRUE(controller.state().outgoing->remoteReachable);
    EXPECT_EQ(controller.state().outgoing->state.revision, 7);
    EXPECT_FALSE(controller.isGiveUpArmed());
    // One second past the thirty-second limit: a timer that was still running would end the
    // session here.
    clock->advance(31s);
    EXPECT_TRUE(controller.state().outgoing.has_value());
}

TEST(SessionGiveUp, anUnreachableDisplayIsGivenUpThirtySecondsAfterTheFirstFailure) {
    const auto clock = std::make_shared<FakeClock>();
    SessionWorld world(clock);
    OutgoingGallerySession session = world.startOutgoing({});
    // The display gets its side of the session too, so that the test can tell whether the give-up
    // reached it.
    world.startIncoming(session);
    GallerySessionController& controller = world.source.controller();
    session.remoteReachable = false;
    controller.publishState(controller.state().withOutgoing(session));

    controller.startUnreachableTimer();
    clock->advance(20s);
    // A second failure does not restart the count.
    controller.startUnreachableTimer();
    // This makes 29 seconds since the first failure, one short of the limit, and the next second
    // completes the 30. Had the second call restarted the count, the session would last until
    // second 50.
    clock->advance(9s);
    EXPECT_TRUE(controller.state().outgoing.has_value());
    clock->advance(1s);
    // The end is carried out through the event loop, so the state is waited for instead of being
    // read right after the clock moves.
    ASSERT_TRUE(processEventsUntil([&] { return !controller.state().outgoing; }));
    EXPECT_FALSE(controller.isGiveUpArmed());
    // Given up without telling the display, which keeps its side until its own poll fails.
    EXPECT_TRUE(world.display.controller().state().incoming.has_value());
    EXPECT_TRUE(world.source.networkLog().contains(
        QStringLiteral("[Gallery] STOP outgoing device=\"Bravo\" reason=gave-up")));
}

TEST(SessionGiveUp, aReachableDisplayArmsNothing) {
    const auto clock = std::make_shared<FakeClock>();
    SessionWorld world(clock);
    world.startOutgoing({});
    GallerySessionController& controller = world.source.controller();
    // A freshly started session counts as reachable, and the timer checks this itself, so callers
    // need not.
    controller.startUnreachableTimer();
    EXPECT_FALSE(controller.isGiveUpArmed());
}

TEST_F(SessionRoutes, theEndRouteEndsTheDisplaysSessionWhichDoesNotTellBack) {
    const OutgoingGallerySession session = world_.startOutgoing(threeItems());
    world_.startIncoming(session);
    GallerySessionController& source = world_.source.controller();
    GallerySessionController& display = world_.display.controller();
    // Set by hand so that the release can be seen: the check below would otherwise pass without
    // anything having been released.
    world_.display.wakeLock->held = true;

    // The display is notified by default. Only the rescan is switched off.
    test::waitFor(source.endOutgoingSession(GallerySessionController::EndOutgoing{.rescan = false}));
    ASSERT_TRUE(processEventsUntil([&] { return !display.state().incoming; }));
    EXPECT_EQ(world_.display.pages->returns, 1);
    EXPECT_FALSE(world_.display.wakeLock->held);
    // Each side logs the name of the other device, and both give the source as the reason because
    // the end began there.
    EXPECT_TRUE(world_.display.networkLog().contains(
        QStringLiteral("[Gallery] STOP incoming device=\"Alpha\" reason=source")));
    EXPECT_TRUE(world_.source.networkLog().contains(
        QStringLiteral("[Gallery] STOP outgoing device=\"Bravo\" reason=source")));
    EXPECT_FALSE(source.state().outgoing.has_value());
}

TEST_F(SessionRoutes, theEndRouteAnswersEndedOnceAndOnlyToTheSessionsToken) {
    const OutgoingGallerySession session = world_.startOutgoing(threeItems());
    // The forged token is 43 characters long, so it is refused for its content and not for being
    // short.
    const HttpResponse forged =
        world_.sendAsDisplay("DELETE", sessionRoutePath(session), QString(43, QLatin1Char('A')));
    EXPECT_EQ(forged.status, 401);
    EXPECT_TRUE(world_.source.controller().state().outgoing.has_value());

    const HttpResponse ended = world_.sendAsDisplay("DELETE", sessionRoutePath(session), session.token);
    EXPECT_EQ(ended.status, 200);
    EXPECT_EQ(SessionWorld::messageOf(ended), QStringLiteral("Ended"));
    EXPECT_FALSE(world_.source.controller().state().outgoing.has_value());

    // Once ended, the session's own token is no longer accepted. The repeat gets the same 401 as a
    // stranger, so the answer does not reveal that the session once existed.
    const HttpResponse repeated = world_.sendAsDisplay("DELETE", sessionRoutePath(session), session.token);
    EXPECT_EQ(repeated.status, 401);
    EXPECT_EQ(SessionWorld::messageOf(repeated), QStringLiteral("Invalid session token"));
}

TEST_F(SessionRoutes, theSummaryIsLeftOutWithoutTrafficAndCountsStartAgain) {
    const OutgoingGallerySession quiet = world_.startOutgoing({});
    // Nothing was asked for in this session, so its end must write no summary. The display is not
    // notified, as it never received the session.
    test::waitFor(world_.source.controller().endOutgoingSession(
        GallerySessionController::EndOutgoing{.notifyDisplay = false, .rescan = false}));
    EXPECT_TRUE(world_.source.networkLog().filter(QStringLiteral("SUMMARY")).isEmpty());

    const OutgoingGallerySession busy = world_.startOutgoing(threeItems());
    // The same thumbnail is asked for twice, so that the second request can be answered from
    // memory.
    for (int round = 0; round < 2; ++round)
        world_.sendAsDisplay("GET",
                             sessionRoutePath(busy, QStringLiteral("/assets/") + busy.assets[0].first +
                                                        QStringLiteral("?variant=thumbnail")),
                             busy.token);
    test::waitFor(world_.source.controller().endOutgoingSession(
        GallerySessionController::EndOutgoing{.notifyDisplay = false, .rescan = false}));
    // The ratios are hits over lookups. Both requests looked in memory and one hit, giving 1/2.
    // Only the first went on to the disk and missed, giving 0/1.
    const QStringList summaries = world_.source.networkLog().filter(QStringLiteral("SUMMARY"));
    ASSERT_EQ(summaries.size(), 1);
    EXPECT_TRUE(summaries[0].startsWith(QStringLiteral("[Gallery] SUMMARY sent=2/")))
        << summaries[0].toStdString();
    // The second request found the first one's rendition in memory; the first missed the disk.
    EXPECT_TRUE(summaries[0].endsWith(QStringLiteral(", source-cache=1/2 memory hits, disk-cache=0/1 hits")))
        << summaries[0].toStdString();
    // Ending the session resets the traffic and rendition counts and empties the byte cache, so
    // the next summary covers its own session only.
    EXPECT_EQ(world_.source.controller().counters(), SessionTrafficCounters{});
    EXPECT_EQ(world_.source.controller().renditionCounters(), RenditionCacheCounters{});
    EXPECT_EQ(world_.source.controller().assetBytesCache().entryCount(), 0);
    Q_UNUSED(quiet);
}

TEST_F(SessionRoutes, aSessionThatNeverStartedItsTraceWritesNoStop) {
    OutgoingGallerySession session;
    session.sessionId = QString(32, QLatin1Char('b'));
    session.device = world_.deviceOf(*world_.display.installation);
    GallerySessionController& controller = world_.source.controller();
    // The session is put straight into the state, bypassing the normal start that writes the
    // trace. Its end must then stay silent too, or the log would hold a STOP without a start.
    controller.publishState(controller.state().withOutgoing(session));
    test::waitFor(controller.endOutgoingSession(
        GallerySessionController::EndOutgoing{.notifyDisplay = false, .rescan = false}));
    EXPECT_TRUE(world_.source.networkLog().filter(QStringLiteral("STOP")).isEmpty());
}

TEST_F(SessionRoutes, aFailingWakeLockStillLetsTheReleaseEmptyEverything) {
    const OutgoingGallerySession session = world_.startOutgoing(threeItems());
    world_.source.wakeLock->failing = true;
    // Capturing begins after the session has started, so a warning found below stems from the end.
    LogCapture log;
    test::waitFor(world_.source.controller().endOutgoingSession(
        GallerySessionController::EndOutgoing{.notifyDisplay = false, .rescan = false}));
    // The release is tried once and its failure is logged as a warning. The rest of the clean-up
    // must still run, or the session would stay in the state for good.
    EXPECT_EQ(world_.source.wakeLock->offCalls, 1);
    EXPECT_FALSE(world_.source.controller().state().any());
    bool warned = false;
    for (const LogRecord& record : log.records())
        warned = warned ||
                 (record.level == LogLevel::Warning && record.message.contains(QStringLiteral("wake lock")));
    EXPECT_TRUE(warned);
    Q_UNUSED(session);
}

// The desktop may take its time to let the screen sleep again; a show accepted meanwhile is a new one,
// and what the display fetched for it stays.
TEST_F(SessionRoutes, aShowAcceptedWhileTheLastOnesWakeLockGoesOffKeepsItsPictures) {
    const OutgoingGallerySession first = world_.startOutgoing(threeItems());
    world_.startIncoming(first);
    GallerySessionController& display = world_.display.controller();
    // The wake lock's release now waits for this completion, which holds the first session's
    // ending at that point until the test lets it go.
    world_.display.wakeLock->pendingOff = std::make_shared<Completion>();
    bool ended = false;
    // The captures live in the lambda object and not in the coroutine, so the lambda and the
    // variables it refers to must outlive the run. That is why it is a named local and not a
    // temporary.
    const auto ending = [&]() -> QCoro::Task<> {
        co_await display.endIncomingSession(
            GallerySessionController::EndIncoming{.notifySource = false, .rescan = false});
        ended = true;
    };
    // Started without being waited for: it runs until it first suspends, and the test goes on
    // beside it.
    ending();
    // From here on the first ending is known to be parked inside the wake lock's release, so the
    // second show begins in the middle of it.
    ASSERT_TRUE(processEventsUntil([&] { return world_.display.wakeLock->offCalls == 1; }));

    test::waitFor(world_.source.controller().endOutgoingSession(
        GallerySessionController::EndOutgoing{.notifyDisplay = false, .rescan = false}));
    const OutgoingGallerySession second = world_.startOutgoing(threeItems());
    IncomingGallerySession incoming = world_.startIncoming(second);
    // The asset about to be fetched is listed in the display's session first, and the same object
    // later serves as the expected state.
    incoming.items = {SessionItemRef{second.assets[0].first}};
    display.publishState(display.state().withIncoming(incoming));
    ASSERT_TRUE(
        test::waitFor(display.fetchSessionAsset(second.assets[0].first, GalleryAssetVariant::Display)));
    ASSERT_EQ(display.assetBytesCache().entryCount(), 1);

    // The old ending now resumes while the second show is running. If it cleared the state or the
    // cache after this wait, it would wipe the new session and its one fetched picture, which the
    // last two checks rule out.
    world_.display.wakeLock->pendingOff->complete();
    ASSERT_TRUE(processEventsUntil([&] { return ended; }));
    EXPECT_EQ(display.state().incoming, incoming);
    EXPECT_EQ(display.assetBytesCache().entryCount(), 1);
}

} // namespace

namespace {

class SessionEndOnExit : public ::testing::Test {
protected:
    SessionWorld world_;
};

TEST_F(SessionEndOnExit, aDisplayThatEndedTheSessionLetsTheExitGoOn) {
    const OutgoingGallerySession session = world_.startOutgoing({});
    world_.startIncoming(session);
    // True means that the session is over and the exit may go on.
    EXPECT_TRUE(test::waitFor(world_.source.controller().endOutgoingSessionOnce()));
    EXPECT_FALSE(world_.source.controller().state().outgoing.has_value());
    EXPECT_FALSE(world_.display.controller().state().incoming.has_value());

    // A display that no longer has the session answers 401, and the end goes on.
    world_.startOutgoing({});
    // Only the source has a session this time. The display's 401 counts as success, because what
    // matters is that it no longer shows anything.
    EXPECT_TRUE(test::waitFor(world_.source.controller().endOutgoingSessionOnExit()));
    EXPECT_FALSE(world_.source.controller().state().outgoing.has_value());
}

TEST_F(SessionEndOnExit, theQuitsEndGivesItsReasonOnBothSides) {
    const OutgoingGallerySession session = world_.startOutgoing({});
    world_.startIncoming(session);
    // The reason given here reaches the source's own log only. The display still records that the
    // source ended the session, whether by a quit or otherwise.
    EXPECT_TRUE(test::waitFor(world_.source.controller().endOutgoingSessionOnce(SessionStopReason::Quit)));
    EXPECT_TRUE(world_.source.networkLog().contains(
        QStringLiteral("[Gallery] STOP outgoing device=\"Bravo\" reason=quit")));
    ASSERT_TRUE(processEventsUntil([&] { return !world_.display.controller().state().incoming; }));
    EXPECT_TRUE(world_.display.networkLog().contains(
        QStringLiteral("[Gallery] STOP incoming device=\"Alpha\" reason=source")));
}

TEST_F(SessionEndOnExit, anUnreachableDisplayKeepsTheSessionAndRefusesTheExit) {
    const OutgoingGallerySession session = world_.startOutgoing({});
    // With the display's installation stopped, the notice of the end cannot be delivered.
    world_.display.installation->stop();
    GallerySessionController& controller = world_.source.controller();
    // Both calls are made before either is waited for, so they overlap. Each caller must get the
    // answer false, and neither may be left hanging or told that the session ended.
    QCoro::Task<bool> first = controller.endOutgoingSessionOnce();
    QCoro::Task<bool> joined = controller.endOutgoingSessionOnce();
    EXPECT_FALSE(test::waitFor(std::move(first)));
    EXPECT_FALSE(test::waitFor(std::move(joined)));
    // A failed end leaves the session as it was, so it can go on or be ended later.
    EXPECT_EQ(controller.state().outgoing, session);
}

TEST_F(SessionEndOnExit, aSessionStillPreparingEndsWithoutWaitingForTheDisplay) {
    OutgoingGallerySession session = world_.startOutgoing({});
    session.preparing = true;
    GallerySessionController& controller = world_.source.controller();
    controller.publishState(controller.state().withOutgoing(session));
    // The display is stopped as in the test before, where the end was refused. Only the preparing
    // flag differs, so the true below shows that the end did not depend on reaching the display.
    world_.display.installation->stop();
    EXPECT_TRUE(test::waitFor(controller.endOutgoingSessionOnce()));
    EXPECT_FALSE(controller.state().outgoing.has_value());
}

} // namespace
