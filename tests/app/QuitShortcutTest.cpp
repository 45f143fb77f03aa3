/*
 * Sends key events to a real window and checks when QuitShortcut starts the program's exit. The
 * shortcut passes Ctrl+Q on to AppExit, which works on fake sessions, a fake clock and a fake
 * application window that write into one journal. The tests wait for the window to become active
 * before sending keys, then run the event loop, because the exit finishes asynchronously.
 */
#include "app/QuitShortcut.h"
#include "AppExitFakes.h"
#include "app/AppExit.h"
#include "core/navigator/AppNavigator.h"
#include "core/platform/PlatformServices.h"
#include "core/window/AppWindowActions.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <QWindow>

namespace {

using namespace Qt::StringLiterals;

// Ctrl+Q on a real window, with the program's exit over fakes.
class QuitShortcutTest : public ::testing::Test {
protected:
    // Two windows are involved: window_ receives the keys, while appWindow_ is what the exit hides
    // and destroys. It starts visible, as a running program's window would be.
    QuitShortcutTest() {
        PlatformServices::instance().registerAppWindow(&appWindow_);
        appWindow_.visible = true;
        window_.resize(400, 500);
        window_.show();
        window_.requestActivate();
    }
    // The registry outlives the fixture, so the pointer to its member has to be cleared.
    ~QuitShortcutTest() override { PlatformServices::instance().registerAppWindow(nullptr); }

    Journal journal_;
    JournalWindow appWindow_{journal_};
    std::shared_ptr<FakeGallerySessions> sessions_ = std::make_shared<FakeGallerySessions>(journal_);
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    // endEventLoop does nothing here, so an exit that runs to its end leaves the test process's
    // event loop alone.
    std::shared_ptr<AppExit> exit_ = std::make_shared<AppExit>(AppExit::Dependencies{
        .sessions = sessions_,
        .windowActions = std::make_shared<AppWindowActions>(),
        .navigator = std::make_shared<AppNavigator>(),
        .clock = clock_,
        .multicast = Lazy<MulticastService>::of(journalMulticast(journal_)),
        .endEventLoop = [](int) {},
    });
    QWindow window_;
};

TEST_F(QuitShortcutTest, controlQInTheWindowQuitsWithTheWindowStillShown) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    new QuitShortcut(window_, exit_);
    // Q without Control and Control with another key must both leave the journal empty.
    QTest::keyClick(&window_, Qt::Key_Q);
    QTest::keyClick(&window_, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(journal_.isEmpty());

    QTest::keyClick(&window_, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(processEventsUntil([&] { return appWindow_.destroyed; }));
    EXPECT_EQ(journal_.first(), u"hide"_s) << "the exit itself hides the window";
}

// An exit that gives up (the display of an outgoing show does not answer) lets the next Ctrl+Q try
// again; a held key is one request.
TEST_F(QuitShortcutTest, aHeldKeyAsksOnce) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    // An outgoing show whose end reports NotEnded makes the exit give up, so the program keeps
    // running and can be asked again.
    sessions_->current.outgoingDisplayAlias = u"Living Room"_s;
    sessions_->outgoingEnd = FakeGallerySessions::OutgoingEnd::NotEnded;
    new QuitShortcut(window_, exit_);

    QTest::keyClick(&window_, Qt::Key_Q, Qt::ControlModifier);
    // Built by hand because keyClick sends a fresh press; the last argument marks this one as an
    // auto-repeat.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, QString(), true);
    QCoreApplication::sendEvent(&window_, &held);
    QCoreApplication::processEvents();
    EXPECT_EQ(journal_.count(u"endOutgoingOnce quit"_s), 1);

    // A fresh press after the exit gave up reaches the sessions again, so the count goes from one
    // to two.
    QTest::keyClick(&window_, Qt::Key_Q, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(journal_.count(u"endOutgoingOnce quit"_s), 2);
}

TEST_F(QuitShortcutTest, aDeletedShortcutNoLongerQuits) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    // The window stays active with its focus unchanged, so the key below still arrives and just
    // the shortcut is gone.
    delete new QuitShortcut(window_, exit_);
    QTest::keyClick(&window_, Qt::Key_Q, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(journal_.isEmpty());
    EXPECT_FALSE(exit_->isExiting());
}

} // namespace
