/*
 * Tests the exit sequence of AppExit against fakes that write into one journal, so a single list
 * comparison checks both which steps ran and their order. The fixture registers its window and
 * tray with the global PlatformServices and builds an AppExit on a fake clock. The tests then run
 * exitApp to the end, hold it at a gate or make steps fail, and compare the journal, the log and
 * the messages shown. A last test reads the exit from its provider.
 */
#include "app/AppExit.h"
#include "AppExitFakes.h"
#include "app/AppExitProvider.h"
#include "core/navigator/AppNavigator.h"
#include "core/platform/PlatformServices.h"
#include "core/state/ProviderContainer.h"
#include "core/window/AppWindowActions.h"
#include "i18n/CurrentTexts.h"
#include "network/multicast/MulticastProvider.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>
#include <string>

namespace {

using namespace Qt::StringLiterals;

// Holds a task that has not finished yet and tells whether it has.
class Running {
public:
    // The watcher starts at once and shares the flag by shared_ptr, so it can still set it after
    // this object is gone. A task that ends by throwing leaves done() false, because the
    // assignment after the await is skipped.
    explicit Running(QCoro::Task<> task) { watch(std::move(task), done_); }
    bool done() const { return *done_; }

private:
    static QCoro::Task<> watch(QCoro::Task<> task, std::shared_ptr<bool> done) {
        co_await std::move(task);
        *done = true;
    }
    std::shared_ptr<bool> done_ = std::make_shared<bool>(false);
};

class AppExitTest : public ::testing::Test {
protected:
    AppExitTest() {
        PlatformServices::instance().registerAppWindow(&window_);
        PlatformServices::instance().registerTrayIcon(&tray_);
        window_.visible = true;
        window_.active = true;
        navigator_->attach(&view_);
        // No expected journal contains "quickScan", so an exit that triggers a rescan fails the
        // comparison.
        windowActions_->setForcedQuickScan([this]() -> QCoro::Task<> { return quickScan(&journal_); });
    }
    ~AppExitTest() override {
        // Lets an end still suspended at the gate finish while the members it uses exist; members
        // are destroyed only after this body.
        sessions_->hang->complete();
        // PlatformServices outlives the fixture and would otherwise keep pointers to destroyed
        // members into the next test.
        PlatformServices::instance().registerTrayIcon(nullptr);
        PlatformServices::instance().registerAppWindow(nullptr);
    }

    // Static with the journal as a parameter, so the coroutine frame holds its own pointer and
    // doesn't depend on the lambda that started it.
    static QCoro::Task<> quickScan(Journal* journal) {
        *journal << u"quickScan"_s;
        co_return;
    }

    // Takes the multicast service as a parameter so that a test can pass one whose construction
    // throws. The end of the event loop is only recorded, as an exit code in `endedWith_`.
    std::shared_ptr<AppExit> makeExit(Lazy<MulticastService> multicast) {
        return std::make_shared<AppExit>(AppExit::Dependencies{
            .sessions = sessions_,
            .windowActions = windowActions_,
            .navigator = navigator_,
            .clock = clock_,
            .multicast = std::move(multicast),
            .endEventLoop = [this](int code) { endedWith_ << code; },
        });
    }

    // Declared first because the window, tray and sessions keep references to it; `exit_` comes
    // last because makeExit reads the members above it.
    Journal journal_;
    JournalWindow window_{journal_};
    JournalTrayIcon tray_{journal_};
    std::shared_ptr<FakeGallerySessions> sessions_ = std::make_shared<FakeGallerySessions>(journal_);
    FakeNavigatorView view_;
    std::shared_ptr<AppNavigator> navigator_ = std::make_shared<AppNavigator>();
    std::shared_ptr<AppWindowActions> windowActions_ = std::make_shared<AppWindowActions>();
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    QList<int> endedWith_;
    std::shared_ptr<AppExit> exit_ = makeExit(Lazy<MulticastService>::of(journalMulticast(journal_)));
};

// The seven steps common to every complete exit. "hide" is left out because it depends on whether
// the window was already hidden.
const QStringList endsAndCleanUp = {
    u"endOutgoing no rescan"_s, u"endIncoming no rescan"_s, u"endLocal quit"_s, u"destroyTray"_s,
    u"announceExit"_s,          u"preventClose off"_s,      u"destroyWindow"_s};

struct ExitCase {
    std::string name;
    bool windowAlreadyHidden;
    bool outgoingShow;
    QStringList journal;
};

// GoogleTest prints a parameter through this overload; without it a failure would show the struct
// as raw bytes.
void PrintTo(const ExitCase& exitCase, std::ostream* out) {
    *out << exitCase.name;
}

class AppExitSequenceTest : public AppExitTest, public ::testing::WithParamInterface<ExitCase> {};

// Sessions in every role never stop the exit: each is ended (telling the peer, without a rescan), then the
// icon goes, the peers are told, and the window is destroyed, which ends the program.
TEST_P(AppExitSequenceTest, endsTheSessionsRemovesTheTrayAnnouncesAndDestroysTheWindow) {
    const ExitCase& exitCase = GetParam();
    sessions_->current.incoming = true;
    sessions_->current.local = true;
    if (exitCase.outgoingShow)
        sessions_->current.outgoingDisplayAlias = u"Living Room"_s;
    LogCapture log;

    test::waitFor(exit_->exitApp(exitCase.windowAlreadyHidden));

    EXPECT_EQ(journal_, exitCase.journal);
    EXPECT_TRUE(window_.destroyed);
    EXPECT_FALSE(window_.preventClose);
    // The destroyed window ends the program here, so the event loop must not be ended as well.
    EXPECT_TRUE(endedWith_.isEmpty());
    // The announcement itself is noted at INFO; nothing went wrong.
    EXPECT_TRUE(std::none_of(log.records().begin(), log.records().end(),
                             [](const LogRecord& record) { return record.level >= LogLevel::Warning; }));
    EXPECT_TRUE(view_.errors.isEmpty());
}

// The expected journals have 8, 7 and 9 entries: the seven common steps with "hide" in front,
// without it, and with both the single outgoing end and "hide" in front.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppExitSequenceTest,
    ::testing::Values(ExitCase{"windowShown", false, false, QStringList{u"hide"_s} + endsAndCleanUp},
                      ExitCase{"windowAlreadyHidden", true, false, endsAndCleanUp},
                      ExitCase{"outgoingShowEnded", false, true,
                               QStringList{u"endOutgoingOnce quit"_s, u"hide"_s} + endsAndCleanUp}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

struct OutgoingFailure {
    std::string name;
    FakeGallerySessions::OutgoingEnd end;
};

void PrintTo(const OutgoingFailure& failure, std::ostream* out) {
    *out << failure.name;
}

class AppExitAbandonedTest : public AppExitTest, public ::testing::WithParamInterface<OutgoingFailure> {};

// A display that cannot be told that the show ends: the user gets the window back with the display's name,
// nothing has been torn down, and the next request runs the whole exit.
TEST_P(AppExitAbandonedTest, givesUpWithTheWindowShownAndLetsALaterExitRunInFull) {
    sessions_->current.outgoingDisplayAlias = u"Living Room"_s;
    sessions_->outgoingEnd = GetParam().end;
    // Starts hidden, so that the later check for a visible window proves that the exit brought it
    // back.
    window_.visible = false;

    // Held in Running instead of waitFor, since the hanging case can't finish until the fake clock
    // moves.
    Running exit(exit_->exitApp());
    if (GetParam().end == FakeGallerySessions::OutgoingEnd::Hangs) {
        // Pins the bound to the millisecond: still waiting one millisecond before it, finished
        // once the last one has passed.
        clock_->advance(AppExit::outgoingEndBound - std::chrono::milliseconds(1));
        EXPECT_FALSE(exit.done());
        EXPECT_TRUE(view_.errors.isEmpty());
        clock_->advance(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(exit.done());

    // The missing "hide" shows that the exit gave up before it touched the window or the other
    // sessions.
    EXPECT_EQ(journal_, QStringList({u"endOutgoingOnce quit"_s, u"activate"_s}));
    EXPECT_TRUE(window_.visible);
    EXPECT_FALSE(window_.destroyed);
    ASSERT_EQ(view_.errors.size(), 1);
    EXPECT_EQ(view_.errors.first(), currentTexts().slideshow().endUnconfirmed(u"Living Room"_s));
    EXPECT_TRUE(view_.errors.first().contains(u"Living Room"_s));
    EXPECT_FALSE(exit_->isExiting());

    // In the hanging case the first call may still sit at the gate; the fake copied its behaviour
    // when called, so this change affects only the next call.
    sessions_->outgoingEnd = FakeGallerySessions::OutgoingEnd::Ends;
    journal_.clear();
    test::waitFor(exit_->exitApp());
    EXPECT_EQ(journal_, QStringList({u"endOutgoingOnce quit"_s, u"hide"_s}) + endsAndCleanUp);
    EXPECT_TRUE(window_.destroyed);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, AppExitAbandonedTest,
    ::testing::Values(OutgoingFailure{"notEnded", FakeGallerySessions::OutgoingEnd::NotEnded},
                      OutgoingFailure{"endThrows", FakeGallerySessions::OutgoingEnd::Fails},
                      OutgoingFailure{"noAnswerWithinTheBound", FakeGallerySessions::OutgoingEnd::Hangs}),
    [](const ::testing::TestParamInfo<OutgoingFailure>& info) { return info.param.name; });

TEST_F(AppExitTest, aWindowThatCannotBeRestoredIsLoggedAndTheMessageStillShows) {
    // Without a registered window the restore fails, which must cost a log entry but not the
    // user's message.
    PlatformServices::instance().registerAppWindow(nullptr);
    sessions_->current.outgoingDisplayAlias = u"Kitchen"_s;
    sessions_->outgoingEnd = FakeGallerySessions::OutgoingEnd::NotEnded;
    LogCapture log;

    test::waitFor(exit_->exitApp());

    EXPECT_EQ(log.count(u"TrayHelper"_s, u"Failed to restore window after remote end failure"_s), 1);
    EXPECT_EQ(view_.errors, QStringList({currentTexts().slideshow().endUnconfirmed(u"Kitchen"_s)}));
    EXPECT_FALSE(exit_->isExiting());
    EXPECT_TRUE(endedWith_.isEmpty());
}

TEST_F(AppExitTest, aSecondExitWhileOneRunsOrAfterItDoesNothing) {
    sessions_->current.incoming = true;
    // The fake compares the name before it adds the rescan suffix, so this matches although the
    // journal reads "endIncoming no rescan".
    sessions_->hangingEnd = u"endIncoming"_s;
    Running first(exit_->exitApp());
    ASSERT_FALSE(first.done());
    const Journal soFar = journal_;

    // Both calls must return while the first exit is still held at the gate, and leave no trace in
    // the journal.
    test::waitFor(exit_->exitApp());
    test::waitFor(exit_->exitApp(true));
    EXPECT_EQ(journal_, soFar);

    sessions_->hang->complete();
    ASSERT_TRUE(first.done());
    // A finished exit still blocks another, unlike an abandoned one; the counts of one below cover
    // all four calls.
    test::waitFor(exit_->exitApp());
    EXPECT_EQ(journal_.count(u"hide"_s), 1);
    EXPECT_EQ(journal_.count(u"announceExit"_s), 1);
    EXPECT_EQ(journal_.count(u"destroyWindow"_s), 1);
}

// Every step after the outgoing end is logged when it fails, and the exit goes on to the end of the process.
TEST_F(AppExitTest, laterStepsThatFailAreLoggedAndTheProcessStillEnds) {
    PlatformServices::instance().registerAppWindow(nullptr);
    sessions_->current.incoming = true;
    sessions_->failingEnd = u"endIncoming"_s;
    // Makes the tray removal throw. The journal still shows "destroyTray", because the fake writes
    // its entry before it calls the base class.
    tray_.failOn = u"destroy"_s;
    // The service fails when it is first built, so the error appears at the announcement and not
    // when the exit is created.
    const std::shared_ptr<AppExit> exit = makeExit(Lazy<MulticastService>(
        []() -> std::shared_ptr<MulticastService> { throw std::runtime_error("no multicast socket"); }));
    LogCapture log;

    test::waitFor(exit->exitApp());

    EXPECT_EQ(journal_,
              QStringList({u"endOutgoing no rescan"_s, u"endIncoming no rescan"_s, u"destroyTray"_s}));
    // With no window to destroy, the exit falls back to ending the event loop with code 0.
    EXPECT_EQ(endedWith_, QList<int>({0}));
    QStringList warnings;
    for (const LogRecord& record : log.records()) {
        EXPECT_EQ(record.loggerName, u"TrayHelper"_s);
        EXPECT_EQ(record.level, LogLevel::Warning);
        warnings << record.message + u": "_s + record.error.value_or(QString());
    }
    // Four records for five failures: the tray and multicast errors are joined by "; " in one,
    // which also shows that a failed tray removal doesn't prevent the attempt to announce.
    EXPECT_EQ(warnings,
              QStringList({u"Failed to hide window while exiting: the program has no window"_s,
                           u"Failed to clean up gallery state while exiting: endIncoming failed"_s,
                           u"Exit cleanup did not complete: tray call failed: destroy; no multicast socket"_s,
                           u"Failed to destroy window while exiting: the program has no window"_s}));
}

// The program's exit is made with the root view, long before discovery: it builds the multicast service
// only when it announces.
TEST(AppExitProvider, leavesTheMulticastServiceUnbuilt) {
    ProviderContainer container;
    EXPECT_NO_THROW(container.read(appExitProvider));
    EXPECT_FALSE(container.has(multicastProvider));
}

} // namespace
