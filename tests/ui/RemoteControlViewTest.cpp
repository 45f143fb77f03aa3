/*
 * Checks how an outgoing session is turned into what the remote control shows, and when the sign
 * of preparation appears. The view tests start from running(), where the display is reachable and
 * grants everything, and change a few fields, so a differing result points to the field that
 * caused it. RemoteControlView::of() is called again after a change, because a view describes the
 * session it was made from. The indicator is told about sessions through follow() and measures its
 * delay on a fake clock, so no test waits in real time.
 */
#include "ui/session/RemoteControlView.h"
#include "support/FakeClock.h"
#include "ui/session/PreparationIndicator.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace std::chrono_literals;

// A running show of `count` items on a linux display that grants control and answers.
OutgoingGallerySession running(int count) {
    OutgoingGallerySession session;
    session.sessionId = QStringLiteral("00112233445566778899aabbccddeeff");
    session.device.alias = QStringLiteral("Bravo");
    session.device.deviceType = DeviceType::Linux;
    for (int i = 0; i < count; ++i) {
        GalleryItem item;
        item.displayName = QStringLiteral("p%1.jpg").arg(i);
        session.items.append(item);
    }
    session.preparing = false;
    session.phase = QStringLiteral("ready");
    session.canSourceControl = true;
    session.remoteReachable = true;
    session.supportsShuffle = true;
    session.shuffleReady = true;
    // The second position, hence "2 / 3" in most cases below. With a single item this index
    // already lies past the end, and the status has to read "1 / 1".
    session.state.currentIndex = 1;
    return session;
}

TEST(RemoteControlView, enablesTheControlsTheDisplayTakesAndSaysWhereTheShowStands) {
    struct Expected {
        // Navigation and step differ with one photo: navigation stays enabled, but there is
        // nothing to step to.
        bool control, navigation, shuffle, step, desktop;
        QString status;
        // The default spares the cases from naming the label; the one without shuffle support
        // overrides it.
        QString shuffleLabel = QStringLiteral("Shuffle");
    };
    // A refused control and an unreachable display disable the same four controls, and the status
    // text tells them apart. A shuffle on its way blocks navigation and steps as well, but control
    // as such stays available; one that is not ready or not supported takes away just the shuffle.
    // The desktop flag follows the device type alone and so survives a lost connection.
    const struct {
        const char* what;
        int count;
        std::function<void(OutgoingGallerySession&)> change;
        Expected expected;
    } cases[] = {
        {"running", 3, [](OutgoingGallerySession&) {}, {true, true, true, true, true, "2 / 3 • Connected"}},
        {"one photo",
         1,
         [](OutgoingGallerySession&) {},
         {true, true, false, false, true, "1 / 1 • Connected"}},
        {"control refused",
         3,
         [](OutgoingGallerySession& s) { s.canSourceControl = false; },
         {false, false, false, false, true, "2 / 3 • Remote control disabled"}},
        {"display unreachable",
         3,
         [](OutgoingGallerySession& s) { s.remoteReachable = false; },
         {false, false, false, false, true, "2 / 3 • Reconnecting…"}},
        {"shuffle on its way",
         3,
         [](OutgoingGallerySession& s) { s.shuffleInFlight = true; },
         {true, false, false, false, true, "2 / 3 • Connected"}},
        {"shuffle not ready",
         3,
         [](OutgoingGallerySession& s) { s.shuffleReady = false; },
         {true, true, false, true, true, "2 / 3 • Connected"}},
        {"shuffle unsupported",
         3,
         [](OutgoingGallerySession& s) { s.supportsShuffle = false; },
         {true, true, false, true, true, "2 / 3 • Connected",
          QStringLiteral("Shuffle isn’t supported (update the app on both devices)")}},
        {"handheld display",
         3,
         [](OutgoingGallerySession& s) { s.device.deviceType = DeviceType::Ios; },
         {true, true, true, true, false, "2 / 3 • Connected"}},
        {"android display",
         3,
         [](OutgoingGallerySession& s) { s.device.deviceType = DeviceType::Android; },
         {true, true, true, true, false, "2 / 3 • Connected"}},
        {"an index past the items",
         3,
         [](OutgoingGallerySession& s) { s.state.currentIndex = 2147483647; },
         {true, true, true, true, true, "3 / 3 • Connected"}},
    };
    for (const auto& c : cases) {
        // A new session for each case, so that one case's change does not leak into the next.
        OutgoingGallerySession session = running(c.count);
        c.change(session);
        const RemoteControlView view = RemoteControlView::of(session);
        EXPECT_EQ(view.controlAvailable, c.expected.control) << c.what;
        EXPECT_EQ(view.navigationEnabled, c.expected.navigation) << c.what;
        EXPECT_EQ(view.shuffleEnabled, c.expected.shuffle) << c.what;
        EXPECT_EQ(view.stepEnabled, c.expected.step) << c.what;
        EXPECT_EQ(view.desktopTarget, c.expected.desktop) << c.what;
        // The position is the index plus one, limited to the item count. The case with 2147483647,
        // the largest 32-bit int, needs the limit applied before the addition, which would
        // overflow otherwise.
        EXPECT_EQ(view.statusText, c.expected.status) << c.what;
        EXPECT_EQ(view.shuffleLabel, c.expected.shuffleLabel) << c.what;
    }
}

TEST(RemoteControlView, showsTheItemAtThePositionThroughThePlayOrderAndNothingPastTheItems) {
    OutgoingGallerySession session = running(3);
    session.state.shuffle = true;
    session.state.shuffleOrder = {2, 0, 1};
    session.state.currentIndex = 0;
    // Position 0 in the order {2, 0, 1} is item 2. The status below counts the position, not the
    // item, and so says "1 / 3".
    EXPECT_EQ(RemoteControlView::of(session).itemIndex, 2);
    EXPECT_EQ(RemoteControlView::of(session).statusText, QStringLiteral("1 / 3 • Connected"));
    // An order that names an item the session lacks shows the placeholder.
    session.state.shuffleOrder = {7, 0, 1};
    EXPECT_EQ(RemoteControlView::of(session).itemIndex, std::nullopt);
    // The order still begins with the unknown item 7, but without shuffle it is not consulted and
    // position 0 is item 0.
    session.state.shuffle = false;
    EXPECT_EQ(RemoteControlView::of(session).itemIndex, 0);
}

TEST(RemoteControlView, theRingRunsWhilePlayingWithMoreThanOnePhoto) {
    OutgoingGallerySession session = running(2);
    EXPECT_FALSE(RemoteControlView::of(session).intervalActive);
    session.state.playing = true;
    EXPECT_TRUE(RemoteControlView::of(session).intervalActive);
    // Playing stays true, so the lower item count alone stops the ring.
    session.items.removeLast();
    EXPECT_FALSE(RemoteControlView::of(session).intervalActive);
}

TEST(PreparationIndicator, showsAfterHalfASecondOfPreparationForEachSession) {
    const auto clock = std::make_shared<FakeClock>();
    PreparationIndicator indicator({.clock = clock});
    const QString first = QStringLiteral("first");
    const QString second = QStringLiteral("second");

    // A preparation shorter than the delay never shows it.
    indicator.follow(first, true);
    // One millisecond short of the delay.
    clock->advance(499ms);
    indicator.follow(first, false);
    // Long enough for a timer left over from the ended preparation to fire, which must not show
    // the indicator.
    clock->advance(1s);
    EXPECT_FALSE(indicator.visible());

    indicator.follow(second, true);
    clock->advance(300ms);
    // Further news of the same session leave the wait alone.
    indicator.follow(second, true);
    // 300 and 200 ms make up the 500 since the first news. Had the repeated news restarted the
    // wait, just 200 would have passed and the indicator would still be hidden.
    clock->advance(200ms);
    EXPECT_TRUE(indicator.visible());

    // A new session waits anew.
    indicator.follow(first, true);
    // The change of session hides the indicator at once, although no end of the second session's
    // preparation was reported.
    EXPECT_FALSE(indicator.visible());
    clock->advance(500ms);
    EXPECT_TRUE(indicator.visible());

    // Without a session there is nothing to indicate: the sign goes at once, and no timer may stay
    // behind on the clock.
    indicator.follow(std::nullopt, false);
    EXPECT_FALSE(indicator.visible());
    EXPECT_EQ(clock->activeTimerCount(), 0);
}

} // namespace
