/*
 * Drives the source's GallerySessionController through the start of a show on a paired display,
 * with FakeDisplaySessions answering in the display's place. A test sets the answer or a gate
 * first, then calls start, which returns once the remote control is open while the availability
 * check and the session request go on beside it. settle or settleEnded runs the event loop until
 * that work is over. What came of it is read from the session state, the user's messages, the
 * bodies and ends the display recorded, and the log. A FakeClock drives timeouts and polls, so
 * they pass only when a test advances it.
 */
#include "core/netlog/NetworkLogNotifier.h"
#include "gallery/fixtures/FakeDisplaySessions.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/fixtures/TestImages.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/library/GalleryLibraryProvider.h"
#include "gallery/media/GalleryItemAccess.h"
#include "gallery/media/GalleryMediaProviders.h"
#include "gallery/session/GallerySessionController.h"
#include "gallery/session/GallerySessionProvider.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/server/ServerSessionsProvider.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/FakeSessionStartPage.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString sessionLogger = QStringLiteral("GallerySession");

// Gives the keys in the order the object yields them, so comparing the list checks the order of
// the fields as well as their names.
QStringList keysOf(const Json& object) {
    QStringList keys;
    for (const auto& [key, value] : object.items())
        keys << QString::fromStdString(key);
    return keys;
}

// A listener that takes connections and never says a word, as a display that hangs in its handshake.
class SilentListener {
public:
    SilentListener() {
        // Port 0 lets the system pick a free port, which port() then reports; a fixed number could
        // collide with another process.
        server_.listen(QHostAddress::LocalHost, 0);
        // One signal may stand for several waiting connections, hence the loop. With server_ as
        // the context, the connection to this lambda ends together with the server.
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                held_.append(socket);
        });
    }

    int port() const { return server_.serverPort(); }
    // Sockets are never taken out of the list, so this counts the connections accepted so far,
    // closed ones included.
    qsizetype connections() const { return held_.size(); }

private:
    QTcpServer server_;
    QList<QTcpSocket*> held_;
};

} // namespace

// The source's side of a show start, against a display whose session API answers as each case needs.
class OutgoingStart : public testing::Test {
protected:
    // Members are initialised before this body runs, so tapped_ has already paired the two
    // installations. Clearing the titles lets tests see only the questions asked after that.
    OutgoingStart() {
        // The pairing of the fixture is done; later pairing questions go unanswered.
        FakeDeviceNetworkUi& ui = world_.source.installation->ui();
        ui.confirmAnswer = false;
        ui.confirmTitles.clear();
    }

    // The session ends before the gates open, so an answer released here finds no session to act
    // on. A test may have opened its gate already, so complete() can be called twice on the same
    // one.
    void TearDown() override {
        world_.source.pages->closeAll();
        test::waitFor(
            controller().endOutgoingSession(GallerySessionController::EndOutgoing{.rescan = false}));
        if (display_->requestGate)
            display_->requestGate->complete();
        if (display_->stateGate)
            display_->stateGate->complete();
        // Each ready session made its first picture and kept its selection on its own.
        processEventsUntil([&] {
            // Tests without a ready session pass at once with 0 on both sides. Otherwise the wait
            // keeps work that runs on its own from outliving the world it uses.
            const qsizetype ready = tracedStartingWith(QStringLiteral("PREP remote ready"));
            return tracedStartingWith(QStringLiteral("PREP first rendition")) == ready &&
                   tracedStartingWith(QStringLiteral("PREP recent write")) == ready;
        });
    }

    GallerySessionController& controller() { return world_.source.controller(); }

    // Photo files of the source's folder; those listed as missing are gone again before the show.
    QList<GalleryItem> photos(int count, const QSet<int>& missing = {}) {
        QList<GalleryItem> items;
        for (int index = 0; index < count; ++index) {
            const QString name = QStringLiteral("photo-%1.jpg").arg(index, 2, 10, QLatin1Char('0'));
            // Only the first photo needs real picture bytes, since only the first picture is
            // rendered ahead; the others just have to exist. A test that removes photo 0 but keeps
            // others would leave a first picture that cannot be decoded.
            const QByteArray bytes =
                index == 0 ? testimages::encode(testimages::halves(64, 48)) : QByteArray("not a picture");
            GalleryItem item = world_.fileItem(name, bytes);
            if (missing.contains(index))
                QFile::remove(*item.path);
            items.append(item);
        }
        return items;
    }

    // Waits for the start to return, not for the preparation; a test that needs the outcome calls
    // settle or settleEnded next.
    void start(const QList<GalleryItem>& items, const Device& tapped) {
        test::waitFor(controller().startOutgoingSession(page_, items, tapped));
    }
    void start(const QList<GalleryItem>& items) { start(items, tapped_); }

    // Runs until the preparation has come to an end: the session ready, failed or gone.
    void settle() {
        ASSERT_TRUE(processEventsUntil([&] {
            // A session that is gone counts as settled, as does one that failed but stays, so
            // tests check which of the two they got.
            const std::optional<OutgoingGallerySession>& outgoing = controller().state().outgoing;
            return !outgoing || !outgoing->preparing;
        }));
    }
    // The same for a session that ends, until the user has been told why.
    void settleEnded() {
        settle();
        // The message may follow some time after the session has gone, for instance after a probe
        // of the display. This relies on an empty error list at the start, so a test with several
        // rounds has to clear it.
        ASSERT_TRUE(processEventsUntil([&] { return !page_->errors.isEmpty(); }));
    }

    bool traced(const QString& line) const {
        return log_.count(sessionLogger, QStringLiteral("[Gallery] ") + line) > 0;
    }
    // Matches the start of the message from any logger, for lines that carry varying details or
    // are expected a certain number of times.
    qsizetype tracedStartingWith(const QString& prefix) const {
        return std::count_if(log_.records().begin(), log_.records().end(), [&](const LogRecord& record) {
            return record.message.startsWith(QStringLiteral("[Gallery] ") + prefix);
        });
    }
    QStringList networkLog() const { return world_.source.networkLog(); }
    // Looked up afresh on each call, so it shows changes a test has dispatched. The display must
    // still be a favourite, because the result is dereferenced unchecked.
    FavoriteDevice favorite() {
        return *world_.source.installation->favorites().findByFingerprint(tapped_.fingerprint);
    }

    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    std::shared_ptr<FakeDisplaySessions> display_ = std::make_shared<FakeDisplaySessions>();
    // The order of these members matters: the world takes the clock and the fake display, and
    // pairing needs the world. It is mutable because the const helper networkLog() reaches through
    // it to the installation.
    mutable SessionWorld world_{clock_, {overrideProvider<ServerSessions>(serverSessionsProvider, display_)}};
    Device tapped_ = world_.pair();
    std::shared_ptr<FakeSessionStartPage> page_ = std::make_shared<FakeSessionStartPage>();
    // Comes last, so that what is logged while the world is built and paired stays out of the
    // counts.
    LogCapture log_;
};

TEST_F(OutgoingStart, aSelectionWithMissingPhotosOffersOnlyTheAvailableOnesInTheirOrder) {
    const QList<GalleryItem> selection = photos(40, {3, 17, 39});
    QList<GalleryItem> available = selection;
    // From the back to the front, so that each index still means the original position. 37 of the
    // 40 photos remain.
    available.removeAt(39);
    available.removeAt(17);
    available.removeAt(3);

    start(selection);
    // The start returns with the remote control open and the preparation under way beside it.
    EXPECT_EQ(world_.source.pages->pushed, QList<SessionPages::Page>{SessionPages::Page::remoteControl});
    EXPECT_EQ(world_.source.pages->open.size(), 1);
    EXPECT_TRUE(networkLog().contains(
        QStringLiteral("[Gallery] START outgoing preparing device=\"Bravo\" items=40")));
    EXPECT_TRUE(world_.source.wakeLock->held);
    settle();

    // A copy, so that later changes of the controller's state do not reach into the comparisons
    // below.
    const OutgoingGallerySession session = *controller().state().outgoing;
    EXPECT_EQ(session.phase, QStringLiteral("ready"));
    EXPECT_TRUE(session.remoteReachable);
    EXPECT_TRUE(session.canSourceControl);
    EXPECT_EQ(session.items, available);
    // Each asset pairs the id the display will use with the item behind it, in the order of the
    // show; a shifted pair would show the wrong photo.
    ASSERT_EQ(session.assets.size(), 37u);
    for (qsizetype index = 0; index < available.size(); ++index)
        EXPECT_EQ(session.assets[static_cast<std::size_t>(index)].second, available[index]);
    EXPECT_EQ(page_->errors, QStringList{QStringLiteral("3 unavailable photos were skipped")});

    ASSERT_EQ(display_->requestBodies.size(), 1);
    const Json& body = display_->requestBodies.front();
    // The list fixes the names of the request's fields and their order, so an added, renamed or
    // moved field fails here.
    EXPECT_EQ(keysOf(body), (QStringList{"sessionId", "pairId", "token", "sourcePort", "sourceFingerprint",
                                         "sourceAlias", "sourceDeviceType", "itemCount", "supportsShuffle",
                                         "initialPresentation", "initialItems"}));
    EXPECT_EQ(fromJsonString(body["sessionId"]), session.sessionId);
    EXPECT_EQ(fromJsonString(body["pairId"]), *favorite().pairId);
    EXPECT_EQ(fromJsonString(body["token"]), session.token);
    EXPECT_EQ(body["sourcePort"], world_.source.installation->port());
    EXPECT_EQ(fromJsonString(body["sourceFingerprint"]), world_.source.installation->fingerprint());
    EXPECT_EQ(body["sourceAlias"], "Alpha");
    EXPECT_EQ(body["sourceDeviceType"], "Linux");
    // The count covers all 37 photos, while the request names only the first 32 by id; the other
    // five are left out of it.
    EXPECT_EQ(body["itemCount"], 37);
    EXPECT_EQ(body["supportsShuffle"], true);
    ASSERT_EQ(body["initialItems"].size(), 32u);
    for (std::size_t index = 0; index < 32; ++index)
        EXPECT_EQ(fromJsonString(body["initialItems"][index]["id"]), session.assets[index].first);
    // The token travels in the pinned body only.
    EXPECT_TRUE(display_->requestHadNoBearer);

    // The figures have to add up: 37 available and 3 unavailable make 40, all tested afresh
    // because nothing was known beforehand.
    EXPECT_TRUE(traced(QStringLiteral("PREP availability completed items=40 available=37 unavailable=3 "
                                      "cacheHits=0 validated=40 elapsedMs=0")));
    EXPECT_TRUE(traced(QStringLiteral("PREP session request start items=37 elapsedMs=0")));
    EXPECT_TRUE(traced(QStringLiteral("PREP session request completed status=200 elapsedMs=0")));
    EXPECT_TRUE(
        traced(QStringLiteral("PREP remote ready device=\"Bravo\" items=37 display@1920 elapsedMs=0")));
    // Both jobs run beside the session and may finish after it is ready, so their lines are waited
    // for, not expected at once.
    ASSERT_TRUE(processEventsUntil([&] {
        return tracedStartingWith(QStringLiteral("PREP first rendition")) == 1 &&
               tracedStartingWith(QStringLiteral("PREP recent write")) == 1;
    }));
    // The first picture was made ahead, beside the check: the one made for the accepted session finds it.
    EXPECT_TRUE(std::any_of(log_.records().begin(), log_.records().end(), [&](const LogRecord& record) {
        // A pattern, because the size of the picture and its source vary. Whether the early
        // rendition is still being made or already in memory depends on timing; both are accepted,
        // any other source is not.
        return QRegularExpression(QStringLiteral("^\\[Gallery\\] PREP first rendition completed session=%1 "
                                                 "bytes=[1-9][0-9]* source=(in-flight|memory) elapsedMs=0$")
                                      .arg(session.sessionId))
            .match(record.message)
            .hasMatch();
    }));
    EXPECT_TRUE(traced(QStringLiteral("PREP recent write completed items=37 elapsedMs=0")));
    const QList<RecentAlbum> recents =
        world_.source.installation->container().get(galleryLibraryProvider).state().recentAlbums;
    ASSERT_EQ(recents.size(), 1);
    // The recent album holds the photos that were shown, not the selection with its missing ones.
    EXPECT_EQ(recents.front().orderedItems, available);
    ASSERT_EQ(recents.front().targets.size(), 1);
    EXPECT_EQ(recents.front().targets.front().fingerprint, tapped_.fingerprint);
    EXPECT_EQ(recents.front().targets.front().alias, QStringLiteral("Bravo"));
}

TEST_F(OutgoingStart, aSelectionWithNothingLeftFailsWithoutARequestAndStaysUntilTheUserLeaves) {
    start(photos(3, {0, 1, 2}));
    settle();

    // Unlike a refusal by the display, this failure leaves the session in place with its message,
    // and no request was sent that would have to be taken back.
    const OutgoingGallerySession session = *controller().state().outgoing;
    EXPECT_EQ(session.phase, QStringLiteral("failed"));
    EXPECT_FALSE(session.preparing);
    EXPECT_EQ(session.error, QStringLiteral("None of the selected photos are available"));
    EXPECT_EQ(page_->errors, QStringList{QStringLiteral("None of the selected photos are available")});
    EXPECT_TRUE(display_->requestBodies.isEmpty());
}

// What the user is told when the display answers the request with an error or an unusable accept, and
// whether the display hears of the end: only when it may hold the session.
TEST_F(OutgoingStart, aRefusedOrUnusableAnswerEndsTheSessionWithItsMessage) {
    // Each case pairs the display's answer with the user's message, the expected notice of the end
    // and the rest of the failure's log line.
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        QString message;
        bool deleteSent;
        QString failureTrace;
    };
    const QString couldNotStart = QStringLiteral("Could not start the show on Bravo");
    // The code outweighs the status: "session-busy" gives the same message with 409 and with 400,
    // while a 400 without a known code gets the general one. Only the 500 expects the display to
    // be told of the end. The shuffle case fails because its order has two entries for the three
    // photos sent.
    const std::vector<Case> cases{
        {"busy", 409, R"({"message":"session-busy","code":"session-busy"})",
         QStringLiteral("Bravo: Busy with another show"), false, "type=network status=409 elapsedMs=0"},
        {"busy by its code", 400, R"({"message":"session-busy","code":"session-busy"})",
         QStringLiteral("Bravo: Busy with another show"), false, "type=network status=400 elapsedMs=0"},
        {"not allowed", 403, R"({"message":"start-show-not-allowed","code":"start-show-not-allowed"})",
         QStringLiteral("Bravo: No permission to start the show"), false,
         "type=network status=403 elapsedMs=0"},
        {"malformed", 400, R"({"message":"Request body malformed"})", couldNotStart, false,
         "type=network status=400 elapsedMs=0"},
        {"server error", 500, R"({"message":"Internal Server Error"})", couldNotStart, true,
         "type=network status=500 elapsedMs=0"},
        {"shuffle order of the wrong length", 200,
         R"({"state":{"shuffle":true,"shuffleOrder":[0,1]},"displayEdge":1920})", couldNotStart, false,
         "type=processing error=Invalid shuffle order length elapsedMs=0"},
        {"an answer that is no object", 200, "[1]", couldNotStart, false,
         "type=processing error=Expected an object for the session accept elapsedMs=0"},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.name);
        display_->request = {step.status, step.body};
        // settleEnded waits for a message, and one left from the previous case would end that wait
        // too early.
        page_->errors.clear();
        // The fake display collects ends over all cases, so only the difference belongs to this
        // one.
        const qsizetype endsBefore = display_->endedSessions.size();
        // A capture of its own for each case, so that a count of 1 is not blurred by the failures
        // logged before.
        const LogCapture failures;

        start(photos(3));
        const QString sessionId = controller().state().outgoing->sessionId;
        settleEnded();

        EXPECT_FALSE(controller().state().outgoing.has_value());
        EXPECT_EQ(page_->errors, QStringList{step.message});
        EXPECT_EQ(display_->endedSessions.size() - endsBefore, step.deleteSent ? 1 : 0);
        EXPECT_EQ(failures.count(sessionLogger,
                                 QStringLiteral("[Gallery] PREP remote failed ") + step.failureTrace),
                  1);
        // A failure leaves two entries, the short trace above and this general one, each exactly
        // once.
        EXPECT_EQ(failures.count(sessionLogger, QStringLiteral("Remote gallery preparation failed")), 1);
        EXPECT_TRUE(
            networkLog().contains(QStringLiteral("[Gallery] STOP outgoing device=\"Bravo\" reason=source")));
        EXPECT_FALSE(world_.source.wakeLock->held);
        // Closes the remote control this case opened before the next one starts.
        world_.source.pages->closeAll();
    }
}

TEST_F(OutgoingStart, aDisplayThatRefusesAsUnpairedIsOfferedForPairingTwoSecondsLater) {
    display_->request = {401, R"({"message":"Unpaired devices"})"};
    start(photos(2));
    settleEnded();

    EXPECT_EQ(page_->errors, QStringList{QStringLiteral("Bravo: Devices are not paired")});
    // The display refused before holding any session, so there is no end to tell it of.
    EXPECT_TRUE(display_->endedSessions.isEmpty());
    FakeDeviceNetworkUi& ui = world_.source.installation->ui();
    // Together the two steps pin the delay: nothing at 1999 ms, the question at 2000 ms.
    clock_->advance(1999ms);
    EXPECT_TRUE(ui.confirmTitles.isEmpty());
    clock_->advance(1ms);
    // The clock only makes the question due; the event loop still has to run before it is asked.
    ASSERT_TRUE(processEventsUntil([&] { return !ui.confirmTitles.isEmpty(); }));
    EXPECT_EQ(ui.confirmTitles, QStringList{QStringLiteral("Pair with Bravo?")});
}

// No connection: the display is probed again, and told of the end, since it may hold the session.
TEST_F(OutgoingStart, aDisplayThatCannotBeReachedIsProbedAgainAndCalledOfflineWhenItStaysSilent) {
    // With the installation stopped, neither the request nor the later probe finds anyone at the
    // display's address.
    world_.display.installation->stop();
    start(photos(2));
    settleEnded();

    EXPECT_EQ(page_->errors, QStringList{QStringLiteral("Bravo is offline")});
    // The status is null because no HTTP answer ever arrived, in contrast to the refusals with a
    // number.
    EXPECT_TRUE(traced(QStringLiteral("PREP remote failed type=network status=null elapsedMs=0")));
    // The silent probe removes the device from the nearby list as well, which goes with the
    // message that it is offline.
    EXPECT_FALSE(world_.source.installation->registry().state().devices.contains(tapped_.ip));
}

TEST_F(OutgoingStart, aDisplayThatDoesNotConnectInTimeIsProbedAgainAndNotCalledOfflineWhileItAnswers) {
    // The favourite leads to a port that never answers; the tapped device is the display itself.
    SilentListener silent;
    // Only the favourite's port changes, tapped_ keeps the real one. The request therefore goes to
    // the silent listener while the display can still answer a probe.
    test::waitFor(world_.source.installation->favorites().dispatch(
        UpsertFavoriteAction{favorite().withEndpoint(QStringLiteral("Bravo"), tapped_.ip, silent.port())}));

    start(photos(2));
    // Time moves only once the connection stands, so the timeout measured below belongs to an
    // attempt already under way.
    ASSERT_TRUE(processEventsUntil([&] { return silent.connections() == 1; }));
    clock_->advance(5s);
    ASSERT_TRUE(processEventsUntil([&] {
        return networkLog().contains(
            QStringLiteral("[Gallery] STOP outgoing device=\"Bravo\" reason=source"));
    }));
    // The display may hold the session, so it is told of the end, at the same silent address.
    clock_->advance(5s);
    // The message has to wait for the second five seconds, because the notice of the end runs into
    // the same silence.
    ASSERT_TRUE(processEventsUntil([&] { return !page_->errors.isEmpty(); }));

    EXPECT_EQ(page_->errors, QStringList{QStringLiteral("Could not start the show on Bravo")});
    // 5000 and not 10000: the failure is logged at the first timeout, before the attempt to tell
    // the display.
    EXPECT_TRUE(traced(QStringLiteral("PREP remote failed type=network status=null elapsedMs=5000")));
    // The display answered its probe, so it stays in the nearby list and the message does not call
    // it offline.
    EXPECT_TRUE(world_.source.installation->registry().state().devices.contains(tapped_.ip));
}

// An answer that never comes may still have started the session there: the display is told of the end.
TEST_F(OutgoingStart, aDisplayThatNeverAnswersIsToldOfTheEnd) {
    // Set before the start, so the display receives the request but its answer is held back.
    display_->requestGate = std::make_shared<Completion>();
    start(photos(2));
    ASSERT_TRUE(processEventsUntil([&] { return !display_->requestBodies.isEmpty(); }));
    // Read while the session still exists; after the timeout the state no longer holds it, and the
    // id is needed to check whom the end named.
    const QString sessionId = controller().state().outgoing->sessionId;
    // A display that took the request gets 120 seconds to answer, far more than the five allowed
    // for connecting.
    clock_->advance(120s);
    ASSERT_TRUE(processEventsUntil([&] { return !page_->errors.isEmpty(); }));

    EXPECT_EQ(page_->errors, QStringList{QStringLiteral("Could not start the show on Bravo")});
    EXPECT_EQ(display_->endedSessions, QStringList{sessionId});
    EXPECT_TRUE(traced(QStringLiteral("PREP remote failed type=network status=null elapsedMs=120000")));
}

TEST_F(OutgoingStart, anAcceptWithAnOddEdgeGetsTheNextEdgeOfTheLadder) {
    // Starts from a valid accept for two photos and changes one field, so that nothing but the
    // edge can affect the result.
    Json accept = parseJson(FakeDisplaySessions::acceptBody(2));
    accept["displayEdge"] = 3000;
    display_->request = {200, writeJson(accept)};
    start(photos(2));
    settle();

    // 3000 is no step of the ladder and moves up to 3840, both in the controller and in the line
    // logged below.
    EXPECT_EQ(controller().displayEdge(), 3840);
    EXPECT_TRUE(
        traced(QStringLiteral("PREP remote ready device=\"Bravo\" items=2 display@3840 elapsedMs=0")));
}

TEST_F(OutgoingStart, aSessionEndedWhileItsRequestWaitsIsNeverWrittenTo) {
    display_->requestGate = std::make_shared<Completion>();
    start(photos(2));
    ASSERT_TRUE(processEventsUntil([&] { return !display_->requestBodies.isEmpty(); }));

    test::waitFor(controller().endOutgoingSession(GallerySessionController::EndOutgoing{.rescan = false}));
    int writes = 0;
    // Connected after the end has completed, so the change made by the end itself is not counted
    // and any further one is a write to a finished session.
    QObject::connect(&controller(), &GallerySessionController::changed, [&] { ++writes; });
    // The line appears while the gate is still closed: ending the session gives up the waiting
    // request without needing the display's answer.
    ASSERT_TRUE(processEventsUntil(
        [&] { return traced(QStringLiteral("PREP remote cancelled after session request")); }));
    display_->requestGate->complete();

    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(controller().state().outgoing.has_value());
    // The user ended the show, so the abandoned request is neither reported nor logged as a
    // failure.
    EXPECT_TRUE(page_->errors.isEmpty());
    EXPECT_EQ(tracedStartingWith(QStringLiteral("PREP remote failed")), 0);
}

TEST_F(OutgoingStart, theStatePollAppliesTheDisplaysStateAndSkipsTicksWhileAPollWaits) {
    // The accept is made for three photos to match the three sent.
    display_->request = {200, FakeDisplaySessions::acceptBody(3)};
    start(photos(3));
    settle();

    // Set after the session is ready, so that it holds back the polls and not the start.
    display_->stateGate = std::make_shared<Completion>();
    display_->state = {200, R"({"state":{"currentIndex":2,"revision":1},"canSourceControl":true})"};
    // Three seconds is the poll's interval, so this advance makes one poll due.
    clock_->advance(3s);
    ASSERT_TRUE(processEventsUntil([&] { return display_->statePolls == 1; }));
    // While the first poll waits, a poll ends at once without asking.
    QCoro::Task<> skipped = controller().pollRemoteState();
    // Checked without running the event loop, which shows that the call returned without waiting
    // for anything.
    EXPECT_TRUE(skipped.isReady());
    display_->stateGate->complete();
    ASSERT_TRUE(processEventsUntil([&] { return controller().state().outgoing->state.currentIndex == 2; }));
    // The index goes back from 2 to 1 while the revision rises, so the newer state has to win and
    // not the higher position.
    display_->state = {200, R"({"state":{"currentIndex":1,"revision":2}})"};
    clock_->advance(3s);
    ASSERT_TRUE(processEventsUntil([&] { return controller().state().outgoing->state.currentIndex == 1; }));
    // Two ticks asked the display and the skipped call did not, although it went through the same
    // function.
    EXPECT_EQ(display_->statePolls, 2);

    // A failing poll marks the display unreachable and arms the give-up.
    display_->state = {500, R"({"message":"Internal Server Error"})"};
    clock_->advance(3s);
    ASSERT_TRUE(processEventsUntil([&] { return !controller().state().outgoing->remoteReachable; }));
    // Armed but not yet fired: the session is still there, and only marked as unreachable.
    EXPECT_TRUE(controller().isGiveUpArmed());
}

TEST_F(OutgoingStart, aDesktopWithoutAWakeLockStillStartsTheShow) {
    world_.source.wakeLock->failing = true;
    start(photos(2));
    settle();

    EXPECT_EQ(controller().state().outgoing->phase, QStringLiteral("ready"));
    // The failure is logged once and not shown to the user as a failed start.
    EXPECT_EQ(log_.count(sessionLogger, QStringLiteral("Could not turn the wake lock on")), 1);
}

TEST_F(OutgoingStart, aStartPageGoneWhileTheWakeLockTurnsOnEndsTheSessionUntold) {
    // Takes the start page away in the middle of the start, after the session was made and before
    // the remote control opens.
    world_.source.wakeLock->whileTurningOn = [&] { page_->mounted = false; };
    start(photos(2));

    EXPECT_FALSE(controller().state().outgoing.has_value());
    EXPECT_TRUE(world_.source.pages->pushed.isEmpty());
    EXPECT_TRUE(
        networkLog().contains(QStringLiteral("[Gallery] STOP outgoing device=\"Bravo\" reason=source")));
    // The end was complete when the start returned; the display was never asked, so it is not told.
    EXPECT_TRUE(display_->endedSessions.isEmpty());
    // No PREP line of any kind means that the availability check never began, not merely that it
    // was cancelled.
    EXPECT_EQ(tracedStartingWith(QStringLiteral("PREP")), 0);
}

TEST_F(OutgoingStart, aFavouriteIsFoundWhateverTheLetterCaseOfTheTappedFingerprint) {
    Device tapped = tapped_;
    // The same fingerprint in capitals; a comparison that minds the case would find no favourite
    // and offer pairing.
    tapped.fingerprint = tapped.fingerprint.toUpper();
    start(photos(2), tapped);
    settle();

    EXPECT_EQ(controller().state().outgoing->phase, QStringLiteral("ready"));
    // The session carries the fingerprint as the favourite stores it, not in the form that was
    // tapped.
    EXPECT_EQ(controller().state().outgoing->device.fingerprint, tapped_.fingerprint);
}

// The display goes by the name the user gave it; a name that breaks lines stays on its log line.
TEST_F(OutgoingStart, theDisplayIsNamedAsTheUserNamedIt) {
    test::waitFor(world_.source.installation->favorites().dispatch(
        UpsertFavoriteAction{favorite().withEditedAlias(QStringLiteral("Living\nroom"))}));
    // A refusal, because its message to the user contains the display's name.
    display_->request = {409, R"({"message":"session-busy","code":"session-busy"})"};
    start(photos(2));
    settleEnded();

    EXPECT_TRUE(networkLog().contains(
        QStringLiteral("[Gallery] START outgoing preparing device=\"Living room\" items=2")));
    EXPECT_TRUE(networkLog().contains(
        QStringLiteral("[Gallery] STOP outgoing device=\"Living room\" reason=source")));
    // The line break becomes a space only in the log, where it would split the entry; the message
    // keeps the name as the user typed it.
    EXPECT_EQ(page_->errors, QStringList{QStringLiteral("Living\nroom: Busy with another show")});
}

TEST_F(OutgoingStart, aDeviceThatIsNoPairedFavouriteIsOfferedForPairingInstead) {
    // The favourite stays but loses its pair id, so being a favourite alone is not enough for a
    // start.
    test::waitFor(world_.source.installation->favorites().dispatch(
        UpsertFavoriteAction{favorite().withPairId(std::nullopt)}));
    start(photos(2));

    // Needs no settling: the question has been asked by the time the start returns, and no session
    // was made.
    EXPECT_EQ(world_.source.installation->ui().confirmTitles,
              QStringList{QStringLiteral("Pair with Bravo?")});
    EXPECT_FALSE(controller().state().outgoing.has_value());
    EXPECT_TRUE(display_->requestBodies.isEmpty());
}

// The availability check reports its progress once when no time passes, traces every 500 items, and
// takes a photo-library asset found lately as there without a new test.
TEST_F(OutgoingStart, theAvailabilityCheckCountsWhatItTestedAndWhatItKnew) {
    QList<GalleryItem> items = photos(500, {7});
    GalleryItem asset;
    asset.kind = GalleryItemKind::MobileLibraryAsset;
    asset.assetId = QStringLiteral("found-lately");
    // Marks the asset as found before the check, which then counts it as a cache hit and does not
    // look for it.
    world_.source.installation->container().get(galleryItemAccessProvider).markAssetsFound({*asset.assetId});
    items.append(asset);

    QList<std::pair<int, int>> reports;
    // Calls the check directly, without a session, so its result and its reports can be examined
    // on their own.
    const QList<GalleryItem> available =
        test::waitFor(controller().checkAvailability(items, [&reports](int done, int total) {
            reports.append({done, total});
        }));

    // 500 files and one asset make 501 items; the missing photo 7 leaves 500.
    EXPECT_EQ(available.size(), 500);
    EXPECT_FALSE(available.contains(items[7]));
    // The asset was last in the selection and stays last, although its answer was known before any
    // file was tested.
    EXPECT_EQ(available.last(), asset);
    EXPECT_EQ(reports, (QList<std::pair<int, int>>{{501, 501}}));
    EXPECT_TRUE(traced(QStringLiteral("PREP availability progress=500/501 elapsedMs=0")));
    EXPECT_TRUE(traced(QStringLiteral("PREP availability progress=501/501 elapsedMs=0")));
    // Validated counts the files tested, including the missing one: 500, and with the one cache
    // hit all 501 items are accounted for.
    EXPECT_TRUE(traced(QStringLiteral("PREP availability completed items=501 available=500 unavailable=1 "
                                      "cacheHits=1 validated=500 elapsedMs=0")));
}
