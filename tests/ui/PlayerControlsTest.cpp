/*
 * Runs the player's hide timers, its full screen bookkeeping and the preview's tap and fling rules
 * against a fake clock and a fake window, so that each step of time or of the window system is
 * made by hand. The control tests share one fixture: a test sets a state, advances the clock and
 * reads whether bar and cursor are still there. The full screen tests follow a round trip: apply
 * may send the window a request, carryOut or becomes changes the window, and windowChanged then
 * says what, if anything, the show must be told.
 */
#include "ui/slideshow/PlayerControls.h"
#include "support/FakeClock.h"
#include "support/FakePlayerWindow.h"
#include "ui/session/PreviewGestures.h"
#include "ui/slideshow/PlayerFullscreen.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

using namespace std::chrono_literals;

class PlayerControlsTest : public ::testing::Test {
protected:
    // The show is not playing yet at this point, so the rearming alone hides nothing: the paused
    // test below still sees both after 60 s.
    PlayerControlsTest() { controls_.rearmHideTimers(); }

    bool shown() const { return controls_.overlayVisible(); }
    bool cursor() const { return controls_.cursorVisible(); }

    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    // Must stay below clock_, which its initializer reads: members are built in the order they are
    // declared.
    PlayerControls controls_{{.clock = clock_, .desktop = true}};
};

TEST_F(PlayerControlsTest, whilePlayingTheBarHidesAfterSevenSecondsAndTheCursorAfterTen) {
    controls_.setPlaying(true);
    // 6999 ms and 1 ms more pin the edge: the bar goes at exactly 7 s. The 3 s after that bring
    // the cursor to its own 10 s.
    clock_->advance(6999ms);
    EXPECT_TRUE(shown());
    clock_->advance(1ms);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(cursor());
    clock_->advance(3s);
    EXPECT_FALSE(cursor());

    // A move of the mouse brings only the cursor back; activity brings both.
    controls_.revealCursor();
    EXPECT_TRUE(cursor());
    EXPECT_FALSE(shown());
    controls_.showControls();
    EXPECT_TRUE(shown());
    clock_->advance(7s);
    EXPECT_FALSE(shown());
}

TEST_F(PlayerControlsTest, aPausedShowKeepsItsControlsUntilTheSourceMovesIt) {
    // Without setPlaying the fixture's show is paused, and 60 s, well past both limits, hide
    // nothing.
    clock_->advance(60s);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(cursor());

    // A move by the source starts both counts even though the show is still paused.
    controls_.remoteNavigated();
    clock_->advance(7s);
    EXPECT_FALSE(shown());
    clock_->advance(3s);
    EXPECT_FALSE(cursor());

    // A handled key or a tap wants the controls again, and for good while paused.
    controls_.showControls();
    clock_->advance(60s);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(cursor());
}

TEST_F(PlayerControlsTest, whatTheUserHoldsOpenKeepsTheControlsUntilItIsLetGo) {
    controls_.setPlaying(true);
    // Only its address is used, to tell which scroller starts and ends. It is no QObject, so
    // nothing may be called through the cast pointer.
    const int scroller = 0;
    // Each release names the same id or object as its hold, since that is how the two are matched.
    const struct {
        const char* what;
        std::function<void()> hold;
        std::function<void()> release;
    } cases[] = {
        {"a pressed pointer", [&] { controls_.pointerPressed(1); }, [&] { controls_.pointerReleased(1); }},
        {"a trackpad gesture", [&] { controls_.panZoomStarted(2); }, [&] { controls_.panZoomEnded(2); }},
        {"a scroll in the bar", [&] { controls_.scrollStarted(reinterpret_cast<const QObject*>(&scroller)); },
         [&] { controls_.scrollEnded(reinterpret_cast<const QObject*>(&scroller)); }},
        {"an open dialog", [&] { controls_.dialogOpened(); }, [&] { controls_.dialogClosed(); }},
    };
    for (const auto& c : cases) {
        // The case before this one ended with the bar hidden, so each case first brings it back.
        controls_.showControls();
        c.hold();
        // 30 s exceed both the bar's 7 s and the cursor's 10 s, so a hold that stopped only one of
        // the counts would show here.
        clock_->advance(30s);
        EXPECT_TRUE(shown()) << c.what;
        EXPECT_TRUE(cursor()) << c.what;
        c.release();
        // The seven seconds count from the release.
        clock_->advance(6s);
        EXPECT_TRUE(shown()) << c.what;
        clock_->advance(1s);
        EXPECT_FALSE(shown()) << c.what;
    }
}

TEST_F(PlayerControlsTest, aTapTogglesTheBarAndTheEndFreezesEverything) {
    controls_.setPlaying(true);
    controls_.toggleOverlay();
    EXPECT_FALSE(shown());
    controls_.toggleOverlay();
    EXPECT_TRUE(shown());

    controls_.setEnding(true);
    clock_->advance(60s);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(cursor());
    // Once the show is ending, a toggle is ignored too, where the same call hid the bar above.
    controls_.toggleOverlay();
    EXPECT_TRUE(shown());
}

TEST_F(PlayerControlsTest, offADesktopTheCursorNeverHides) {
    PlayerControls handheld({.clock = clock_, .desktop = false});
    handheld.setPlaying(true);
    clock_->advance(60s);
    EXPECT_FALSE(handheld.overlayVisible());
    EXPECT_TRUE(handheld.cursorVisible());
}

TEST(PlayerFullscreen, theFirstLookAppliesTheShowsValueAndTheSystemsChangesGoBackOnce) {
    FakePlayerWindow window;
    PlayerFullscreen fullscreen(&window);
    fullscreen.apply(true);
    EXPECT_EQ(window.requests, QList<bool>{true});
    // The window has not answered yet, and the same value again must not send a second request.
    fullscreen.apply(true);
    EXPECT_EQ(window.requests, QList<bool>{true});
    window.carryOut();
    // The arguments are the window's state and the show's value. No value in the result means that
    // there is nothing to write back, as here, where the window only did what it was asked.
    EXPECT_EQ(fullscreen.windowChanged(true, true), std::nullopt);

    // The user leaves full screen with the window's own button: the show hears of it, once.
    window.becomes(false);
    // This is a result that holds false, to be written to the show, and not an empty one.
    EXPECT_EQ(fullscreen.windowChanged(false, true), false);
    // The show follows, and nothing goes back to the window.
    fullscreen.apply(false);
    EXPECT_TRUE(window.requests.isEmpty());
}

TEST(PlayerFullscreen, twoQuickTogglesDoNotUndoEachOther) {
    FakePlayerWindow window;
    PlayerFullscreen fullscreen(&window);
    fullscreen.apply(false);
    EXPECT_TRUE(window.requests.isEmpty());
    // F, F: both requests go out before the window manager answered the first.
    fullscreen.apply(true);
    fullscreen.apply(false);
    EXPECT_EQ(window.requests, (QList<bool>{true, false}));
    // The late report of the first finds the show already back at false: it is ours, not written back.
    window.carryOut();
    EXPECT_EQ(fullscreen.windowChanged(true, false), std::nullopt);
    window.carryOut();
    EXPECT_EQ(fullscreen.windowChanged(false, false), std::nullopt);

    // After that the system's own change goes back to the show again.
    window.becomes(true);
    // The same arguments gave no value above, while a request was still unanswered. Now none is
    // open, so the change counts as the system's.
    EXPECT_EQ(fullscreen.windowChanged(true, false), true);
}

TEST(PlayerFullscreen, leavingTakesTheWindowOutOfFullScreenOnlyWhenThePlayerPutItThere) {
    FakePlayerWindow window;
    PlayerFullscreen stayedWindowed(&window);
    stayedWindowed.apply(false);
    stayedWindowed.leave();
    EXPECT_TRUE(window.requests.isEmpty());

    PlayerFullscreen filled(&window);
    filled.apply(true);
    window.carryOut();
    // carryOut has taken the first request off the list, so the false found below comes from leave
    // alone.
    filled.leave();
    EXPECT_EQ(window.requests, QList<bool>{false});
}

TEST(PreviewGestures, aTapCountsOnlyAfterTheDoubleTapIntervalAndADoubleTapIsNoTap) {
    const auto clock = std::make_shared<FakeClock>();
    PreviewGestures gestures({.clock = clock, .doubleTapInterval = 400ms});
    int taps = 0;
    int doubleTaps = 0;
    QObject::connect(&gestures, &PreviewGestures::singleTap, [&] { ++taps; });
    QObject::connect(&gestures, &PreviewGestures::doubleTap, [&] { ++doubleTaps; });

    gestures.tapped();
    clock->advance(399ms);
    EXPECT_EQ(taps, 0);
    clock->advance(1ms);
    EXPECT_EQ(taps, 1);

    // The second tap is still waiting at 200 ms of its 400 when the double tap cancels it, so the
    // count stays at the 1 from before.
    gestures.tapped();
    clock->advance(200ms);
    gestures.doubleTapped();
    clock->advance(1s);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(doubleTaps, 1);
}

TEST(PreviewGestures, onlyAFastEnoughFlingTurnsThePhoto) {
    // The limit of 150 itself counts, in both directions, and the sign picks the side.
    EXPECT_EQ(PreviewGestures::swipeAction(150), QStringLiteral("previous"));
    EXPECT_EQ(PreviewGestures::swipeAction(-150), QStringLiteral("next"));
    EXPECT_EQ(PreviewGestures::swipeAction(149.9), std::nullopt);
    EXPECT_EQ(PreviewGestures::swipeAction(0), std::nullopt);
    // NaN fails every comparison, so code that only turned away speeds below the limit would take
    // it for a fling.
    EXPECT_EQ(PreviewGestures::swipeAction(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

} // namespace
