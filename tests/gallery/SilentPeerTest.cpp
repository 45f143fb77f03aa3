#include "gallery/fixtures/SilentPeer.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/session/SessionHealth.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/TestIdentity.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

// A session whose peer takes the connection and then says nothing, as one does whose packets stopped
// (Wi-Fi gone, a cable pulled, a firewall dropping them): each side's 3 s poll goes through the real
// session client to a real listening socket on loopback, and only time, stepped here, can end it.
class SilentPeerSession : public ::testing::Test {
protected:
    void TearDown() override {
        test::waitFor(display().endIncomingSession(
            GallerySessionController::EndIncoming{.notifySource = false, .rescan = false}));
        test::waitFor(source().endOutgoingSession(
            GallerySessionController::EndOutgoing{.notifyDisplay = false, .rescan = false}));
    }

    GallerySessionController& display() { return world_.display.controller(); }
    GallerySessionController& source() { return world_.source.controller(); }

    // Lets the next poll go out and waits until the peer holds it, whole.
    void nextPollHeard(GallerySessionController& controller, std::chrono::milliseconds period) {
        const int heard = peer_.requestsHeard();
        clock_->advance(period);
        ASSERT_TRUE(controller.isPollInFlight());
        ASSERT_TRUE(processEventsUntil([&] { return peer_.requestsHeard() > heard; }));
    }

    // The poll's own time-outs end it; the session client's 120 s would hold it, and every poll after
    // it, for two minutes before the 30 s give-up could start.
    void pollTimesOut(GallerySessionController& controller) {
        clock_->advance(*SessionHealth::pollTimeouts.receive);
        ASSERT_TRUE(processEventsUntil([&] { return !controller.isPollInFlight(); }));
    }

    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    SessionWorld world_{clock_};
    SilentPeer peer_{TestIdentity::charlie()};
};

TEST_F(SilentPeerSession, aSilentSourceIsUnreachableAfterOnePollAndItsShowEndsThirtySecondsLater) {
    IncomingGallerySession session;
    session.sessionId = QString(32, QLatin1Char('a'));
    session.token = QString(43, QLatin1Char('t'));
    session.source = peer_.device();
    session.favoriteId = QString(32, QLatin1Char('f'));
    session.itemCount = 3;
    display().publishState(display().state().withIncoming(session));
    display().startHealthTimer();

    nextPollHeard(display(), SessionHealth::healthPollInterval);
    EXPECT_TRUE(display().state().incoming->sourceReachable);
    pollTimesOut(display());
    EXPECT_FALSE(display().state().incoming->sourceReachable);
    EXPECT_TRUE(display().isGiveUpArmed());

    clock_->advance(GallerySessionController::giveUpDelay);
    ASSERT_TRUE(processEventsUntil([&] { return !display().state().incoming; }));
    EXPECT_EQ(world_.display.pages->returns, 1);
}

TEST_F(SilentPeerSession, aSilentDisplayIsUnreachableAfterOnePollAndItsShowEndsThirtySecondsLater) {
    SessionWorld::publishOutgoing(source(), peer_.device(), SessionWorld::namedItems(3));
    source().startStatePollTimer();

    nextPollHeard(source(), SessionHealth::statePollInterval);
    EXPECT_TRUE(source().state().outgoing->remoteReachable);
    pollTimesOut(source());
    EXPECT_FALSE(source().state().outgoing->remoteReachable);
    EXPECT_TRUE(source().isGiveUpArmed());

    clock_->advance(GallerySessionController::giveUpDelay);
    ASSERT_TRUE(processEventsUntil([&] { return !source().state().outgoing; }));
}

} // namespace
