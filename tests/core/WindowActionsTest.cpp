/*
 * Checks how the application window is judged to be in front and how it is shown, activated and
 * hidden. A fake window is registered with the platform services, and a handler on a named channel
 * plays the host that is asked whether the window is on top. The tests set the window's flags and
 * the host's next reply, run the action to its end, and then read the recorded window calls and
 * host questions.
 */
#include "core/channel/MethodChannel.h"
#include "core/platform/PlatformServices.h"
#include "core/window/AppWindowActions.h"
#include "core/window/AppWindowOnTop.h"
#include "support/FakeAppWindow.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

class WindowActionsTest : public ::testing::Test {
protected:
    // The channel and the platform services both live outside the fixture and keep references into
    // it, so the destructor has to detach the handler and the window. Otherwise a later test could
    // reach a destroyed object.
    WindowActionsTest()
        : channel_(MethodChannel::named(QStringLiteral("test.window"))) {
        PlatformServices::instance().registerAppWindow(&window_);
        channel_.setHandler(
            [this](const QString& method, const QVariantMap&, MethodChannel::Respond respond) {
                asked_ << method;
                respond(hostAnswer_);
            });
    }
    ~WindowActionsTest() override {
        channel_.setHandler({});
        PlatformServices::instance().registerAppWindow(nullptr);
    }

    bool onTop() { return test::waitFor(isAppWindowOnTop(HostChannelClient(channel_))); }

    MethodChannel& channel_;
    FakeAppWindow window_;
    QStringList asked_;
    ChannelReply hostAnswer_ = ChannelReply::success(true);
};

TEST_F(WindowActionsTest, aHiddenOrMinimisedWindowIsNeverOnTopWhateverTheHostSays) {
    window_.visible = false;
    EXPECT_FALSE(onTop());
    window_.visible = true;
    window_.minimized = true;
    EXPECT_FALSE(onTop());
    // The prepared host answer is true, yet no question was sent: the window's own flags settle
    // the matter first.
    EXPECT_TRUE(asked_.isEmpty());
}

TEST_F(WindowActionsTest, aVisibleWindowTakesTheHostsAnswerAndItsFocusWhenTheHostFails) {
    window_.visible = true;
    hostAnswer_ = ChannelReply::success(true);
    EXPECT_TRUE(onTop());
    hostAnswer_ = ChannelReply::success(false);
    EXPECT_FALSE(onTop());
    // No boolean in the reply counts as not on top.
    hostAnswer_ = ChannelReply::success();
    EXPECT_FALSE(onTop());
    // One question for each of the three calls, so an earlier answer is not reused.
    EXPECT_EQ(asked_.size(), 3);

    // With an error or an unimplemented method, the result follows the window's active flag, so
    // both of its values are tried for each failure.
    for (const ChannelReply& failure :
         {ChannelReply::error(QStringLiteral("broken")), ChannelReply::notImplemented()}) {
        hostAnswer_ = failure;
        window_.active = true;
        EXPECT_TRUE(onTop());
        window_.active = false;
        EXPECT_FALSE(onTop());
    }
}

TEST_F(WindowActionsTest, activationShowsAWindowThatIsNotInFrontAndLeavesOneThatIs) {
    AppWindowActions actions{HostChannelClient(channel_)};
    window_.visible = true;
    hostAnswer_ = ChannelReply::success(true);
    test::waitFor(actions.activateAppWindow());
    EXPECT_TRUE(window_.calls.isEmpty());

    // The window now counts as not in front, so it must be shown and then activated, in that
    // order.
    hostAnswer_ = ChannelReply::success(false);
    window_.minimized = true;
    test::waitFor(actions.activateAppWindow());
    EXPECT_EQ(window_.calls, (QStringList{QStringLiteral("show"), QStringLiteral("activate")}));
    EXPECT_FALSE(window_.minimized);

    window_.calls.clear();
    actions.hideAppWindow();
    EXPECT_EQ(window_.calls, QStringList{QStringLiteral("hide")});
    EXPECT_FALSE(window_.visible);
}

TEST_F(WindowActionsTest, concurrentActivationsShareOne) {
    AppWindowActions actions{HostChannelClient(channel_)};
    window_.visible = false;
    // Both calls are made before either task is waited for, and together they may activate the
    // window only once.
    QCoro::Task<> first = actions.activateAppWindowOnce();
    QCoro::Task<> second = actions.activateAppWindowOnce();
    test::waitFor(std::move(first));
    test::waitFor(std::move(second));
    EXPECT_EQ(window_.calls.count(QStringLiteral("activate")), 1);
    // Once done, the next one runs again.
    window_.active = false;
    // The host must deny that the window is in front; otherwise the third call would have no
    // reason to activate it and the count would prove nothing.
    hostAnswer_ = ChannelReply::success(false);
    test::waitFor(actions.activateAppWindowOnce());
    EXPECT_EQ(window_.calls.count(QStringLiteral("activate")), 2);
}

TEST_F(WindowActionsTest, showWithRescanStartsTheForcedQuickScan) {
    AppWindowActions actions{HostChannelClient(channel_)};
    int scans = 0;
    actions.setForcedQuickScan([&scans]() -> QCoro::Task<> {
        ++scans;
        co_return;
    });
    // Without an argument the window is shown but no scan starts; only passing true runs the
    // callback.
    test::waitFor(actions.showAppWindow());
    EXPECT_EQ(scans, 0);
    test::waitFor(actions.showAppWindow(true));
    EXPECT_EQ(scans, 1);
    EXPECT_TRUE(window_.visible);
}

TEST_F(WindowActionsTest, anActivationThatFailsIsLoggedWhileAShowPassesItsFailureOn) {
    AppWindowActions actions{HostChannelClient(channel_)};
    // With no window registered the activation cannot succeed, yet its task ends normally and
    // leaves one log record.
    PlatformServices::instance().registerAppWindow(nullptr);
    LogCapture log;
    EXPECT_NO_THROW(test::waitFor(actions.activateAppWindow()));
    EXPECT_EQ(log.count(QStringLiteral("TrayHelper"), QStringLiteral("Failed to activate app window")), 1);

    PlatformServices::instance().registerAppWindow(&window_);
    // Without a co_ keyword this lambda is a plain function, so the exception leaves the call
    // itself and is not stored in a task.
    actions.setForcedQuickScan([]() -> QCoro::Task<> { throw std::runtime_error("scan failed"); });
    EXPECT_THROW(test::waitFor(actions.showAppWindow(true)), std::runtime_error);
    // The failed scan does not undo the showing of the window.
    EXPECT_TRUE(window_.visible);
}

} // namespace
