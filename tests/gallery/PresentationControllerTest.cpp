/*
 * Checks how a GallerySessionController runs a show on the displaying installation: autoplay
 * timing, navigation, shuffle orders and the reports that go back to the source. A test publishes
 * a local or an incoming session on the display, sends it commands, and reads the resulting state
 * back. Time comes from a fake clock shared by the whole world, so a tick happens when a test
 * advances it. What crosses to the source needs the event loop as well, which is why those checks
 * wait with processEventsUntil or waitFor. Autoplay tests publish the state first and then pass
 * the same presentation to restartAutoplay.
 */
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/session/SessionIdentifiers.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// The ids are fresh and match no item of the source. That is enough here, because the tests depend
// on how many refs are loaded and not on what they point to.
QList<SessionItemRef> someRefs(int count) {
    QList<SessionItemRef> refs;
    for (int index = 0; index < count; ++index)
        refs.append(SessionItemRef{newOpaqueId()});
    return refs;
}

class PresentationController : public ::testing::Test {
protected:
    GallerySessionController& display() { return world_.display.controller(); }

    // A local show of `count` items on the display's installation, ready unless told otherwise.
    LocalGallerySession startLocal(int count, PresentationState presentation, bool preparing = false) {
        LocalGallerySession local;
        local.sessionId = newSessionId();
        local.items = SessionWorld::namedItems(count);
        local.state = presentation;
        local.preparing = preparing;
        // Publishes on top of the current state, so an incoming session that is already there
        // stays beside the local one until a test removes it.
        display().publishState(display().state().withLocal(local));
        return local;
    }

    // The display's side of a session of the source, with `loaded` of the source's refs known so far.
    IncomingGallerySession showFromSource(int itemCount, int loaded, PresentationState presentation) {
        // Kept in the fixture because the incoming session is built from it. The item count comes
        // from this session, while `loaded` may be smaller to imitate a list that is still
        // arriving.
        outgoing_ = world_.startOutgoing(SessionWorld::namedItems(itemCount));
        IncomingGallerySession incoming = world_.startIncoming(outgoing_);
        incoming.items = someRefs(loaded);
        incoming.state = presentation;
        incoming.canSourceControl = true;
        // The fields above were changed on a copy, so the controller sees them only through this
        // publish.
        display().publishState(display().state().withIncoming(incoming));
        return incoming;
    }

    // The source holds the display's latest report once its revision arrived there.
    bool sourceHeard(int revision) {
        // The session is looked up again on each check, since reports replace it while events run.
        // The match is exact: wait for the newest revision expected, because one that has already
        // been passed never matches.
        return processEventsUntil([&] {
            const std::optional<OutgoingGallerySession>& held = world_.source.controller().state().outgoing;
            return held && held->state.revision == revision;
        });
    }

    // Declared before world_, because members are initialised in declaration order and world_
    // takes this clock in its initialiser.
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    SessionWorld world_{clock_};
    OutgoingGallerySession outgoing_;
};

// The revision is left at its default, so the revisions the tests expect count the changes made
// after the start.
PresentationState playing(int index, bool loop, int interval = 5) {
    PresentationState state;
    state.currentIndex = index;
    state.playing = true;
    state.loop = loop;
    state.intervalSeconds = interval;
    return state;
}

TEST_F(PresentationController, autoplayAdvancesEachIntervalAndPausesAtTheLastItemWithoutLoop) {
    startLocal(3, playing(0, false));
    display().restartAutoplay(display().state().local->state);

    clock_->advance(4s);
    EXPECT_EQ(display().state().local->state.currentIndex, 0);
    clock_->advance(1s);
    EXPECT_EQ(display().state().local->state.currentIndex, 1);
    clock_->advance(5s);
    EXPECT_EQ(display().state().local->state.currentIndex, 2);
    // With three items and no loop there is no index 3, so this tick pauses the show and leaves
    // the index at 2.
    clock_->advance(5s);
    const PresentationState paused = display().state().local->state;
    EXPECT_FALSE(paused.playing);
    EXPECT_EQ(paused.currentIndex, 2);
    // Two advances and the pause make three changes, so the pause counts as a revision of its own.
    EXPECT_EQ(paused.revision, 3);
    clock_->advance(60s);
    EXPECT_EQ(display().state().local->state, paused);

    // Started again at the last item, the show pauses again at the next tick.
    display().applyDisplayCommand(QStringLiteral("playing"), true);
    EXPECT_TRUE(display().state().local->state.playing);
    clock_->advance(5s);
    EXPECT_FALSE(display().state().local->state.playing);
    EXPECT_EQ(display().state().local->state.currentIndex, 2);
}

TEST_F(PresentationController, autoplayWithLoopWrapsAndAnIntervalCommandSetsTheNewBeat) {
    startLocal(2, playing(0, true));
    display().restartAutoplay(display().state().local->state);
    // One advance covers two ticks of five seconds: 0 to 1, then with loop from 1 back to 0.
    clock_->advance(10s);
    EXPECT_EQ(display().state().local->state.currentIndex, 0);

    // 90 is above the longest interval and is cut to 60. The new beat counts from this command, so
    // the next item comes at 60 seconds and not at 59.
    display().applyDisplayCommand(QStringLiteral("interval"), 90);
    EXPECT_EQ(display().state().local->state.intervalSeconds, 60);
    clock_->advance(59s);
    EXPECT_EQ(display().state().local->state.currentIndex, 0);
    clock_->advance(1s);
    EXPECT_EQ(display().state().local->state.currentIndex, 1);
}

TEST_F(PresentationController, aPreparingLocalShowIgnoresCommandsAndItsAutoplayStaysIdle) {
    const LocalGallerySession local = startLocal(5, playing(0, true), true);
    display().applyDisplayCommand(QStringLiteral("next"));
    display().applyDisplayCommand(QStringLiteral("jump"), 3);
    display().restartAutoplay(local.state);
    clock_->advance(30s);
    // Compares the whole session with the copy taken at the start, so a changed field other than
    // the index would show too.
    EXPECT_EQ(display().state().local, local);
    EXPECT_FALSE(display().canShuffle());
}

TEST_F(PresentationController, theAutoplayWaitsForTheWholeListAndCommandsUseTheItemsLoadedSoFar) {
    PresentationState start = playing(0, true);
    // Three of five refs are known. The wrap from index 0 therefore lands on 2, where the
    // announced count would have given 4, an item the display has no ref for yet.
    showFromSource(5, 3, start);
    display().restartAutoplay(start);
    clock_->advance(30s);
    EXPECT_EQ(display().state().incoming->state.currentIndex, 0);

    // Previous from the first item goes to the last item loaded so far, and the source hears of it.
    display().applyCommand(Json{{"action", "previous"}},
                           GallerySessionController::ApplyCommandFlags{.remoteNavigation = true});
    const IncomingGallerySession moved = *display().state().incoming;
    EXPECT_EQ(moved.state.currentIndex, 2);
    EXPECT_EQ(moved.remoteNavigationCount, 1);
    ASSERT_TRUE(sourceHeard(1));
    EXPECT_EQ(world_.source.controller().state().outgoing->state.currentIndex, 2);
    // The command moved the show but did not complete the list, so autoplay still holds still.
    clock_->advance(30s);
    EXPECT_EQ(display().state().incoming->state.currentIndex, 2);
}

TEST_F(PresentationController, theSourcesControlsToggleKeepsTheAutoplaysBeat) {
    PresentationState start = playing(0, true);
    showFromSource(4, 4, start);
    display().restartAutoplay(start);
    // The toggle falls three seconds into a beat of five. It raises the revision to 1 and leaves
    // the timer alone, so the tick comes two seconds later as revision 2; a restarted timer would
    // tick only at eight seconds.
    clock_->advance(3s);
    display().applyCommand(Json{{"action", "toggleControls"}},
                           GallerySessionController::ApplyCommandFlags{.remoteToggleControls = true});
    const IncomingGallerySession toggled = *display().state().incoming;
    EXPECT_EQ(toggled.controlsToggleCount, 1);
    EXPECT_EQ(toggled.state.revision, 1);
    EXPECT_EQ(toggled.state.currentIndex, 0);
    ASSERT_TRUE(sourceHeard(1));
    // Five seconds from the start, not from the toggle.
    clock_->advance(2s);
    EXPECT_EQ(display().state().incoming->state.currentIndex, 1);
    ASSERT_TRUE(sourceHeard(2));
}

TEST_F(PresentationController, shufflingMovesTheOrderGenerationAndANoOpShuffleChangesNothing) {
    startLocal(6, PresentationState{});
    display().applyDisplayCommand(QStringLiteral("jump"), 4);
    const int generation = display().orderGeneration();
    display().applyDisplayCommand(QStringLiteral("shuffle"), true);
    const PresentationState first = display().state().local->state;
    ASSERT_TRUE(first.shuffle);
    // While shuffle is on, currentIndex is a position in shuffleOrder and not an item index.
    // Looking it up must still give item 4, so the picture on screen does not change when
    // shuffling starts.
    EXPECT_EQ(first.shuffleOrder[first.currentIndex], 4);
    EXPECT_EQ(first.orderRevision, 1);
    EXPECT_EQ(display().orderGeneration(), generation + 1);

    // Shuffle is on already, so asking for it again must neither draw a new order nor move the
    // counters.
    display().applyDisplayCommand(QStringLiteral("shuffle"), true);
    EXPECT_EQ(display().state().local->state, first);
    EXPECT_EQ(display().orderGeneration(), generation + 1);

    display().applyDisplayCommand(QStringLiteral("shuffle"), false);
    // Switching off turns the position back into the item's own index, 4.
    EXPECT_EQ(display().state().local->state.currentIndex, 4);
    // Without a value the command toggles. The counters moved for on, off and on again, which
    // gives 3, and the new order must differ from the last one.
    display().applyDisplayCommand(QStringLiteral("shuffle"));
    const PresentationState second = display().state().local->state;
    EXPECT_TRUE(second.shuffle);
    EXPECT_NE(second.shuffleOrder, first.shuffleOrder);
    EXPECT_EQ(second.orderRevision, 3);
    EXPECT_EQ(display().orderGeneration(), generation + 3);
}

TEST_F(PresentationController, theEndOfASessionForgetsTheLastShuffleOrder) {
    startLocal(2, PresentationState{});
    // Two items have just two orders. The identity is passed over while another order is left, so
    // the first result is certain to be [1, 0].
    EXPECT_EQ(display().buildShuffleOrder(2), QList<int>({1, 0}));
    test::waitFor(display().endLocalSession());
    // Remembered, [1, 0] would leave two items only the identity.
    EXPECT_EQ(display().buildShuffleOrder(2), QList<int>({1, 0}));
}

TEST_F(PresentationController, shuffleIsPossibleOnlyWithTheWholeListOfAtLeastTwoItems) {
    // itemCount is the total the source announced and loaded is how many refs have arrived;
    // shuffling needs the two to be equal.
    struct Case {
        const char* name;
        int itemCount;
        int loaded;
        bool supportsShuffle;
        bool canShuffle;
    };
    const Case cases[] = {
        {"whole", 5, 5, true, true},
        {"loading", 5, 4, true, false},
        {"unsupported", 5, 5, false, false},
        {"single", 1, 1, true, false},
    };
    for (const Case& c : cases) {
        IncomingGallerySession incoming;
        incoming.sessionId = newSessionId();
        incoming.itemCount = c.itemCount;
        incoming.items = someRefs(c.loaded);
        incoming.supportsShuffle = c.supportsShuffle;
        // Starts from an empty state, so nothing from the previous case carries over.
        display().publishState(GallerySessionState{}.withIncoming(incoming));
        EXPECT_EQ(display().canShuffle(), c.canShuffle) << c.name;
        EXPECT_EQ(display().isShuffleReady(), c.canShuffle) << c.name;
    }
    startLocal(2, PresentationState{});
    // The last case's incoming session is still published next to the new local one, and has to go
    // before the local show can be judged alone.
    display().publishState(display().state().withIncoming(std::nullopt));
    EXPECT_TRUE(display().canShuffle());
    // Ready is what the display tells its source, so only an incoming show is.
    EXPECT_FALSE(display().isShuffleReady());
    startLocal(1, PresentationState{});
    EXPECT_FALSE(display().canShuffle());
    display().publishState(GallerySessionState{});
}

TEST_F(PresentationController, theInitialShuffleUsesTheControllersOrders) {
    const PresentationState shuffled = display().initialShuffle(PresentationState{}, 2, true);
    EXPECT_EQ(shuffled.shuffleOrder, QList<int>({1, 0}));
    // The order from initialShuffle was remembered as the last one. With [1, 0] ruled out, only
    // the identity remains for two items, which shows that both calls share one memory.
    EXPECT_EQ(display().buildShuffleOrder(2), QList<int>({0, 1}));
    EXPECT_EQ(display().initialShuffle(PresentationState{}, 2, false), PresentationState{});
}

TEST_F(PresentationController, aReportThatArrivesMarksTheSourceReachableAndDisarmsTheGiveUp) {
    showFromSource(3, 3, PresentationState{});
    IncomingGallerySession lost = *display().state().incoming;
    lost.sourceReachable = false;
    display().publishState(display().state().withIncoming(lost));
    display().startUnreachableTimer();
    ASSERT_TRUE(display().isGiveUpArmed());

    // The command changes the state and so sends a report; its arrival is what restores
    // sourceReachable.
    display().applyDisplayCommand(QStringLiteral("next"));
    ASSERT_TRUE(processEventsUntil([&] { return display().state().incoming->sourceReachable; }));
    EXPECT_FALSE(display().isGiveUpArmed());
    ASSERT_TRUE(sourceHeard(1));
    EXPECT_EQ(world_.source.controller().state().outgoing->state.currentIndex, 1);
    // Passes the thirty-second limit, so a give-up that was still armed would have ended the
    // session.
    clock_->advance(31s);
    EXPECT_TRUE(display().state().incoming.has_value());
}

TEST_F(PresentationController, theSourceLearnsWhenItMayNoLongerControlTheShow) {
    showFromSource(3, 3, PresentationState{});
    OutgoingGallerySession held = *world_.source.controller().state().outgoing;
    // Set on the source by hand, so that the false expected below can only come from the display's
    // message.
    held.canSourceControl = true;
    world_.source.controller().publishState(world_.source.controller().state().withOutgoing(held));

    test::waitFor(display().setCanSourceControl(false));
    EXPECT_FALSE(display().state().incoming->canSourceControl);
    EXPECT_FALSE(world_.source.controller().state().outgoing->canSourceControl);
}

TEST_F(PresentationController, aReportToAStoppedSourceMarksItUnreachableAndGivesUpAfterThirtySeconds) {
    // The source's session is never published there, so stopping its server tells the display nothing.
    OutgoingGallerySession unpublished;
    unpublished.sessionId = newSessionId();
    unpublished.token = newSessionToken();
    unpublished.items = SessionWorld::namedItems(3);
    IncomingGallerySession incoming = world_.startIncoming(unpublished);
    incoming.items = someRefs(3);
    display().publishState(display().state().withIncoming(incoming));
    world_.source.installation->stop();

    test::waitFor(display().reportReceiverState());
    EXPECT_FALSE(display().state().incoming->sourceReachable);
    EXPECT_TRUE(display().isGiveUpArmed());
    // A second failure does not move the give-up.
    clock_->advance(10s);
    test::waitFor(display().reportReceiverState());
    // 29 seconds after the first failure the show is still there, and one more second ends it. Had
    // the failure at 10 seconds restarted the count, the end would come at 40.
    clock_->advance(19s);
    EXPECT_TRUE(display().state().incoming.has_value());
    clock_->advance(1s);
    // The end is not complete as soon as the clock moves, so the event loop runs until the session
    // is gone.
    ASSERT_TRUE(processEventsUntil([&] { return !display().state().incoming; }));
    EXPECT_EQ(world_.display.pages->returns, 1);
}

} // namespace
