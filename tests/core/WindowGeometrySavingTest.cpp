/*
 * Checks when a window's position and size are saved after the user changes them. The state object
 * listens to a window frame, waits on a clock for changes to settle, and then hands the geometry
 * to a save function. A fake clock makes the wait exact, and a fake frame reports moves, resizes
 * and special states on demand. The last test uses a real Qt window to check the frame adapter
 * that delivers such changes.
 */
#include "core/window/QWindowFrame.h"
#include "core/window/RootWindowState.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/FakeWindowFrame.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QWindow>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

struct Saved {
    WindowPosition position;
    WindowSize size;
    bool operator==(const Saved&) const = default;
};

class WindowGeometrySavingTest : public ::testing::Test {
protected:
    // The geometry is stored before the finished task is returned, so a save shows up in the list
    // as soon as the clock has been advanced. The lambda points at the fixture, which outlives the
    // state object local to each test.
    RootWindowState::SaveGeometry recorder() {
        return [this](WindowPosition position, WindowSize size) -> QCoro::Task<> {
            saves_.push_back({position, size});
            return noop();
        };
    }
    static QCoro::Task<> noop() { co_return; }

    FakeClock clock_;
    std::shared_ptr<FakeWindowFrame> frame_ = std::make_shared<FakeWindowFrame>();
    std::vector<Saved> saves_;
};

TEST_F(WindowGeometrySavingTest, theLastGeometrySettles300MillisecondsAfterTheLastChange) {
    RootWindowState state(frame_, clock_, recorder());
    frame_->move({200, 150});
    // The resize at 200 ms restarts the wait, which moves the save from 300 to 500 ms. Nothing is
    // stored at 499 ms; one millisecond later a single save holds both the move and the resize.
    clock_.advance(200ms);
    frame_->resize({900, 700});
    clock_.advance(299ms);
    EXPECT_TRUE(saves_.empty());
    clock_.advance(1ms);
    ASSERT_EQ(saves_.size(), 1u);
    EXPECT_EQ(saves_[0], (Saved{{200, 150}, {900, 700}}));
    EXPECT_FALSE(state.hasPendingSave());
}

TEST_F(WindowGeometrySavingTest, nothingIsTakenWhileMaximisedFullScreenOrMinimised) {
    RootWindowState state(frame_, clock_, recorder());
    frame_->move({200, 150});
    // Maximised within the wait: the save still writes the normal geometry, not the screen's.
    frame_->enterSpecialState({0, 0}, {1920, 1048});
    clock_.advance(300ms);
    ASSERT_EQ(saves_.size(), 1u);
    // Only the position was changed, so 820 x 680 is the size the fake frame had from the start.
    EXPECT_EQ(saves_[0], (Saved{{200, 150}, {820, 680}}));
    // Changes while full screen schedule nothing at all.
    frame_->enterSpecialState({0, 0}, {1920, 1080});
    clock_.advance(1000ms);
    EXPECT_EQ(saves_.size(), 1u);
    // Back to normal, the normal geometry is saved again.
    frame_->leaveSpecialState({210, 160}, {820, 680});
    clock_.advance(300ms);
    ASSERT_EQ(saves_.size(), 2u);
    EXPECT_EQ(saves_[1], (Saved{{210, 160}, {820, 680}}));
}

TEST_F(WindowGeometrySavingTest, aCloseInProgressSchedulesNothingAndSavesOnItsOwn) {
    RootWindowState state(frame_, clock_, recorder());
    frame_->move({300, 300});
    // From here on a move starts no new wait, but the save already scheduled by the first move
    // stays pending.
    state.setClosing(true);
    frame_->move({310, 300});
    EXPECT_TRUE(state.hasPendingSave()) << "the save pending from before the close is not dropped by it";
    QCoro::waitFor(state.persistGeometryNow());
    EXPECT_FALSE(state.hasPendingSave());
    ASSERT_EQ(saves_.size(), 1u);
    EXPECT_EQ(saves_[0].position, (WindowPosition{310, 300})) << "the close saves where the window is now";
    // The immediate save also removed the pending one; otherwise the older wait would run out here
    // and write a second time.
    clock_.advance(1000ms);
    EXPECT_EQ(saves_.size(), 1u);
}

TEST_F(WindowGeometrySavingTest, goingAwayCancelsThePendingSaveAndStopsListening) {
    {
        RootWindowState state(frame_, clock_, recorder());
        frame_->move({1, 2});
        EXPECT_TRUE(frame_->isListenedTo());
    }
    // The frame and the clock outlive the state object, so a listener or timer left behind would
    // call into a destroyed object.
    EXPECT_FALSE(frame_->isListenedTo());
    clock_.advance(1000ms);
    EXPECT_TRUE(saves_.empty());
}

TEST_F(WindowGeometrySavingTest, aFailedSaveIsLoggedAndTheNextOneRunsAgain) {
    int attempts = 0;
    // This lambda contains no co_ keyword, so it throws directly from the call instead of
    // returning a task that holds the error. The state object has to cope with that form of
    // failure too.
    RootWindowState state(frame_, clock_, [&attempts](WindowPosition, WindowSize) -> QCoro::Task<> {
        ++attempts;
        throw std::runtime_error("disk full");
    });
    LogCapture log;
    frame_->move({5, 5});
    clock_.advance(300ms);
    // Gives work queued on Qt's event loop a chance to run before the log is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(
        log.count(QStringLiteral("WindowWatcher"), QStringLiteral("Failed to persist window dimensions")), 1);
    // A failure must not leave the state thinking that a save is still under way, so a new change
    // has to lead to a second attempt.
    frame_->move({6, 6});
    clock_.advance(300ms);
    EXPECT_EQ(attempts, 2);
}

TEST(WindowFrameOfAQtWindow, reportsFramePositionAndContentSizeAndEveryChange) {
    QWindow window;
    QWindowFrame frame(window);
    int changes = 0;
    frame.setGeometryListener([&changes] { ++changes; });
    // The minimum comes first, and the following resize to 300 x 300 lies below it. The final 640
    // x 520 is above the minimum in both directions, so it can be expected back exactly.
    frame.setMinimumSize({400, 500});
    frame.resize({300, 300});
    EXPECT_EQ(window.minimumSize(), QSize(400, 500));
    frame.resize({640, 520});
    frame.move({120, 80});
    window.show();
    // The window system shows a window asynchronously, so events are processed until it is
    // exposed.
    ASSERT_TRUE(processEventsUntil([&] { return window.isExposed(); }));
    EXPECT_EQ(frame.size(), QSize(640, 520));
    EXPECT_EQ(frame.position(), QPoint(120, 80));
    // The number of change events depends on the platform, so only their presence is checked.
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(frame.isInNormalState());
    window.setWindowStates(Qt::WindowFullScreen);
    EXPECT_FALSE(frame.isInNormalState());
    const int before = changes;
    // An empty function detaches the listener; the state change and the move after it must leave
    // the counter alone.
    frame.setGeometryListener({});
    window.setWindowStates(Qt::WindowNoState);
    frame.move({10, 10});
    EXPECT_EQ(changes, before);
}

} // namespace
