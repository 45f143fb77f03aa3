/*
 * Runs a window close handler against fakes and checks the ways a close can end: in the tray, in
 * the program's exit, or called off with the window left open. A test starts handleClose(), which
 * runs at once up to the first thing it must wait for, then answers the dialog, opens a gate or
 * advances the fake clock, and finally waits for the returned task. Sessions, view and window keep
 * separate call lists, so order is checked within a list and not between them. The closing flag is
 * the shared guard: it stays set only when the program really exits, since a flag left behind
 * would make later closes do nothing.
 */
#include "app/AppExit.h"
#include "app/WindowCloseHandler.h"
#include "core/async/Clock.h"
#include "core/async/ClockProvider.h"
#include "core/async/Completion.h"
#include "core/navigator/AppNavigator.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/platform/PlatformServices.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PersistenceService.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/state/ProviderContainer.h"
#include "core/window/AppWindowActions.h"
#include "core/window/RootWindowState.h"
#include "i18n/CurrentTexts.h"
#include "network/fakes/FakeMulticast.h"
#include "network/fakes/RecordingMulticast.h"
#include "network/multicast/MulticastService.h"
#include "support/FakeAppWindow.h"
#include "support/FakeClock.h"
#include "support/FakePreferenceStore.h"
#include "support/FakeTrayIcon.h"
#include "support/FakeUiLanguage.h"
#include "support/FakeWindowFrame.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Ends that record their calls; the outgoing end can report failure or stay unanswered until released.
class FakeSessions : public GallerySessionEnds {
public:
    Sessions sessions() const override { return running; }
    // The call is listed before any waiting, so a test sees it even while it is unanswered. Result
    // and gate are copied into the coroutine first: changing outgoingEndSucceeds later does not
    // affect a call under way, and after the wait nothing of this object is touched.
    QCoro::Task<bool> endOutgoingSessionOnce(SessionStopReason reason) override {
        calls << QStringLiteral("endOutgoingSessionOnce ") + sessionStopReasonText(reason);
        const bool result = outgoingEndSucceeds;
        const std::shared_ptr<Completion> gate = outgoingEndGate_;
        if (holdOutgoingEnd)
            co_await gate->wait();
        co_return result;
    }
    QCoro::Task<> endOutgoingSession(bool rescan) override {
        // The bool is formatted as a number, so true gives "endOutgoingSession rescan=1"; expected
        // lists and failingCall have to use that form.
        return record(QStringLiteral("endOutgoingSession rescan=%1").arg(rescan));
    }
    QCoro::Task<> endIncomingSession(bool rescan) override {
        return record(QStringLiteral("endIncomingSession rescan=%1").arg(rescan));
    }
    QCoro::Task<> endLocalSession(SessionStopReason reason) override {
        return record(QStringLiteral("endLocalSession ") + sessionStopReasonText(reason));
    }

    // May run twice in one test, since the fixture's destructor opens the gate again.
    void releaseOutgoingEnd() { outgoingEndGate_->complete(); }

    Sessions running;
    bool outgoingEndSucceeds = true;
    bool holdOutgoingEnd = false;
    // The full text of the call that is to throw, argument included. It has no effect on
    // endOutgoingSessionOnce(), which does not go through record().
    QString failingCall;
    QStringList calls;

private:
    // Takes the text by value so that the coroutine's frame owns it. The throw happens inside the
    // coroutine, so it reaches the caller when the task is awaited, and the failed call is in the
    // list all the same.
    QCoro::Task<> record(QString call) {
        calls << call;
        if (call == failingCall)
            throw std::runtime_error("the peer could not be told");
        co_return;
    }

    std::shared_ptr<Completion> outgoingEndGate_ = std::make_shared<Completion>();
};

// The root view's dialogs: each question waits until the test answers it.
class FakeNavigatorView : public NavigatorView {
public:
    // Answers no to an open question so that the coroutine suspended in confirm() can finish. The
    // fixture's members declared after the view are already gone by then, so a close resumed here
    // has to run on what it holds itself.
    ~FakeNavigatorView() override {
        if (isAsking())
            answer(false);
    }

    void showErrorSnackBar(const QString& message) override { errors << message; }
    void showInfoSnackBar(const QString& message) override { infos << message; }
    // Waits on a Question shared between this frame and pending_, so the answer stays readable
    // after answer() has let go of it. Only one question can be open at a time: a second call
    // would replace pending_ and leave the first without a way to be answered.
    QCoro::Task<bool> confirm(QString title, QString message) override {
        questions << title + QStringLiteral(" / ") + message;
        const std::shared_ptr<Question> question = std::make_shared<Question>();
        pending_ = question;
        co_await question->answered.wait();
        co_return question->yes;
    }

    bool isAsking() const { return pending_ != nullptr; }
    // Needs an open question, since it uses pending_ without a check. pending_ is emptied before
    // the waiting coroutine is resumed, so isAsking() is already false when that code runs and a
    // new question it asks is not lost.
    void answer(bool yes) {
        const std::shared_ptr<Question> question = std::move(pending_);
        question->yes = yes;
        question->answered.complete();
    }

    QStringList questions;
    QStringList errors;
    QStringList infos;

private:
    struct Question {
        Completion answered;
        bool yes = false;
    };
    std::shared_ptr<Question> pending_;
};

class ScriptedWindow : public FakeAppWindow {
public:
    // A refused hide is listed as "hide failed" and leaves the base class's state alone, so the
    // window still counts as visible.
    void hideWindow() override {
        if (failHide) {
            calls << QStringLiteral("hide failed");
            throw std::runtime_error("the window system refused");
        }
        FakeAppWindow::hideWindow();
    }
    bool failHide = false;
};

// How the save handed to the window state behaves: it completes at once, throws, or waits until
// saveGate_ opens.
enum class GeometrySave { Answers, Fails, Hangs };

class WindowCloseTest : public ::testing::Test {
protected:
    WindowCloseTest() {
        window_.visible = true;
        PlatformServices::instance().registerAppWindow(&window_);
        PlatformServices::instance().registerTrayIcon(&tray_);
        // Without an attached view there is nobody to ask; the "noDialogMounted" case detaches it
        // again for that reason.
        container_.get(appNavigatorProvider).attach(&view_);
    }
    ~WindowCloseTest() override {
        // Unanswered work holds what it runs on; answering it lets everything go.
        saveGate_->complete();
        sessions_->releaseOutgoingEnd();
        // Comes after the gates, so that work resumed by them still finds the window and tray it
        // started with, and before the members themselves are destroyed.
        PlatformServices::instance().registerAppWindow(nullptr);
        PlatformServices::instance().registerTrayIcon(nullptr);
    }

    void setCloseToTray(bool enabled) {
        // Waits for the setting to be stored, because the close started next reads it.
        test::waitFor(container_.get(settingsProvider).set<&SettingsState::closeToTray>(enabled));
    }

    // The window calls of an exit that found the window hidden by the close already.
    static QStringList exitAfterHiding() {
        // The one "hide" is the close's own. An exit that is told the window is still shown tries
        // again, which gives two entries, as in the "quitting" case further down.
        return {QStringLiteral("hide"), QStringLiteral("preventClose:off"), QStringLiteral("destroy")};
    }

    RootWindowState::SaveGeometry saveRecorder() {
        // The lambda is a plain function that returns a task, not a coroutine. A failure therefore
        // leaves the call itself instead of travelling in the task, and no coroutine frame depends
        // on the lambda's capture.
        return [this](WindowPosition, WindowSize) -> QCoro::Task<> {
            // Counts attempts, so a save that fails or hangs is counted too.
            ++saves_;
            // The show appears after the close has looked for sessions and found none, so the exit
            // is the first to meet it. As it cannot be ended, the exit has to give the window
            // back.
            if (showStartsDuringSave_) {
                sessions_->running.outgoingDisplayAlias = QStringLiteral("Kitchen");
                sessions_->outgoingEndSucceeds = false;
            }
            if (geometrySave_ == GeometrySave::Fails)
                throw std::runtime_error("the settings store is read-only");
            if (geometrySave_ == GeometrySave::Hangs)
                return waitForGate(saveGate_);
            return done();
        };
    }

    static QCoro::Task<> done() { co_return; }
    // Holds its own reference to the gate, so the wait does not depend on the fixture's member.
    static QCoro::Task<> waitForGate(std::shared_ptr<Completion> gate) { co_await gate->wait(); }

    // The error of the one record with this message on "WindowWatcher".
    static std::optional<QString> errorOf(const LogCapture& log, const QString& message) {
        // The first match wins, so callers also check that the message was logged exactly once.
        // Without a match the empty optional differs from any expected text and the comparison
        // fails.
        for (const LogRecord& record : log.records()) {
            if (record.loggerName == QStringLiteral("WindowWatcher") && record.message == message)
                return record.error;
        }
        return std::nullopt;
    }

    bool isClosing() { return windowState_->isClosing(); }

    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    std::shared_ptr<FakePreferenceStore> store_ = std::make_shared<FakePreferenceStore>();
    std::shared_ptr<PersistenceService> persistence_ =
        std::make_shared<PersistenceService>(store_, std::make_shared<FakeUiLanguage>());
    std::shared_ptr<FakeSessions> sessions_ = std::make_shared<FakeSessions>();
    ScriptedWindow window_;
    FakeTrayIcon tray_;
    FakeNavigatorView view_;
    bool showStartsDuringSave_ = false;
    int saves_ = 0;
    GeometrySave geometrySave_ = GeometrySave::Answers;
    std::shared_ptr<Completion> saveGate_ = std::make_shared<Completion>();
    // Follows persistence_ and clock_, which its overrides take; the members below read their
    // providers from it in turn.
    ProviderContainer container_{{
        overrideProvider(persistenceProvider, persistence_),
        overrideProvider<Clock>(clockProvider, clock_),
    }};
    std::shared_ptr<RootWindowState> windowState_ =
        std::make_shared<RootWindowState>(std::make_shared<FakeWindowFrame>(), *clock_, saveRecorder());
    // Shares sessions_ with the handler, so ends requested by the close and by the exit land in
    // the same list.
    std::shared_ptr<AppExit> exit_ = std::make_shared<AppExit>(AppExit::Dependencies{
        .sessions = sessions_,
        .windowActions = std::make_shared<AppWindowActions>(),
        .navigator = container_.read(appNavigatorProvider),
        .clock = clock_,
        .multicast = Lazy<MulticastService>::of(recordingMulticast(std::make_shared<FakeNetwork>())),
        .endEventLoop = [](int) {},
    });
    // Each call gives a new set of references to the same objects, so a second handler built from
    // it shares the closing flag with handler_.
    WindowCloseHandler::Dependencies closing() {
        return {windowState_, container_.read(settingsProvider),
                sessions_,    container_.read(appNavigatorProvider),
                clock_,       exit_};
    }
    // Has to stay last: closing() reads the window state, the sessions, the container, the clock
    // and the exit, which must all be initialised by then.
    WindowCloseHandler handler_{closing()};
};

TEST_F(WindowCloseTest, aConfirmedCloseDuringAnIncomingShowEndsItAndStaysInTheTray) {
    setCloseToTray(true);
    sessions_->running.incoming = true;
    QCoro::Task<> close = handler_.handleClose();
    // No event loop has run yet; the question is open as soon as handleClose() returns.
    ASSERT_TRUE(view_.isAsking());
    EXPECT_EQ(view_.questions, QStringList{currentTexts().slideshow().endQuestion() + QStringLiteral(" / ") +
                                           currentTexts().slideshow().endOnQuitText()});
    EXPECT_TRUE(isClosing());
    view_.answer(true);
    test::waitFor(std::move(close));

    EXPECT_EQ(window_.calls, QStringList{QStringLiteral("hide")});
    EXPECT_EQ(saves_, 1);
    // With only an incoming show running, all three kinds are still ended, but
    // endOutgoingSessionOnce() is missing because there is no outgoing show to confirm first.
    EXPECT_EQ(sessions_->calls, (QStringList{QStringLiteral("endOutgoingSession rescan=1"),
                                             QStringLiteral("endIncomingSession rescan=1"),
                                             QStringLiteral("endLocalSession display")}))
        << "only an outgoing show is ended before the window goes";
    EXPECT_FALSE(exit_->isExiting());
    EXPECT_FALSE(isClosing());
}

struct StopCase {
    const char* name;
    bool mounted;
};

class WindowCloseStopTest : public WindowCloseTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(WindowCloseStopTest, aCloseThatIsNotConfirmedChangesNothing) {
    setCloseToTray(false);
    sessions_->running.local = true;
    if (!GetParam().mounted)
        container_.get(appNavigatorProvider).attach(nullptr);
    QCoro::Task<> close = handler_.handleClose();
    // Without a view no question was opened, so there is nothing to answer and the close counts as
    // not confirmed.
    if (GetParam().mounted)
        view_.answer(false);
    test::waitFor(std::move(close));

    EXPECT_EQ(view_.questions.size(), GetParam().mounted ? 1 : 0);
    EXPECT_TRUE(window_.calls.isEmpty());
    EXPECT_TRUE(sessions_->calls.isEmpty());
    EXPECT_EQ(saves_, 0);
    EXPECT_FALSE(exit_->isExiting());
    EXPECT_FALSE(isClosing()) << "the next close is handled again";
}

INSTANTIATE_TEST_SUITE_P(Stops, WindowCloseStopTest,
                         ::testing::Values(StopCase{"cancelled", true}, StopCase{"noDialogMounted", false}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(WindowCloseTest, withoutASessionAndWithoutTheTrayTheWindowHidesSavesAndTheProgramExits) {
    setCloseToTray(false);
    test::waitFor(handler_.handleClose());

    EXPECT_TRUE(view_.questions.isEmpty());
    EXPECT_EQ(window_.calls, exitAfterHiding());
    EXPECT_EQ(saves_, 1);
    EXPECT_TRUE(exit_->isExiting());
    EXPECT_TRUE(isClosing()) << "the program is on its way out";
    // The flag is still set, so this close returns without adding a second hide or destroy.
    test::waitFor(handler_.handleClose());
    EXPECT_EQ(window_.calls, exitAfterHiding());
}

// A show that starts on a display while the close is under way stops the exit: the window comes back,
// and the next close is handled again.
TEST_F(WindowCloseTest, anExitThatGivesTheWindowBackLeavesTheNextCloseWorking) {
    setCloseToTray(false);
    showStartsDuringSave_ = true;
    test::waitFor(handler_.handleClose());
    EXPECT_FALSE(isClosing());
    EXPECT_FALSE(exit_->isExiting());
    EXPECT_TRUE(window_.visible);
    EXPECT_EQ(view_.errors,
              QStringList{currentTexts().slideshow().endUnconfirmed(QStringLiteral("Kitchen"))});

    // FakeSessions does not clear what is running, so "Kitchen" is still there and this close,
    // unlike the first, has something to ask about.
    QCoro::Task<> next = handler_.handleClose();
    EXPECT_TRUE(view_.isAsking()) << "the show on the display is asked about";
    view_.answer(false);
    test::waitFor(std::move(next));
}

TEST_F(WindowCloseTest, aSecondCloseWhileTheFirstAsksIsIgnored) {
    setCloseToTray(true);
    sessions_->running.incoming = true;
    QCoro::Task<> first = handler_.handleClose();
    QCoro::Task<> second = handler_.handleClose();
    EXPECT_TRUE(second.isReady());
    EXPECT_EQ(view_.questions.size(), 1);
    view_.answer(true);
    test::waitFor(std::move(first));
    test::waitFor(std::move(second));
    EXPECT_EQ(window_.calls, QStringList{QStringLiteral("hide")});
    // The three ends of one close; if the second had gone through as well, there would be six.
    EXPECT_EQ(sessions_->calls.size(), 3);
}

struct OutgoingCase {
    const char* name;
    bool answers;
};

class WindowCloseOutgoingTest : public WindowCloseTest, public ::testing::WithParamInterface<OutgoingCase> {};

TEST_P(WindowCloseOutgoingTest, anOutgoingShowThatIsNotConfirmedEndedKeepsTheWindowOpen) {
    setCloseToTray(false);
    sessions_->running.outgoingDisplayAlias = QStringLiteral("Living room");
    sessions_->outgoingEndSucceeds = false;
    sessions_->holdOutgoingEnd = !GetParam().answers;
    QCoro::Task<> close = handler_.handleClose();
    // Has to come before the clock moves: the answer resumes the close, which asks the display to
    // end and starts the bound's timer.
    view_.answer(true);
    if (!GetParam().answers) {
        // Checks the bound from both sides: one millisecond short of it the close is still
        // waiting, and the last millisecond ends the wait.
        clock_->advance(WindowCloseHandler::outgoingEndBound - 1ms);
        EXPECT_FALSE(close.isReady()) << "the display still has time to answer";
        clock_->advance(1ms);
    }
    test::waitFor(std::move(close));

    EXPECT_EQ(view_.errors,
              QStringList{currentTexts().slideshow().endUnconfirmed(QStringLiteral("Living room"))});
    // The comparison above takes its text from the same catalog call, so it would pass even if the
    // text left the name out; this line makes sure the display is named.
    EXPECT_TRUE(view_.errors.value(0).contains(QStringLiteral("Living room")));
    EXPECT_TRUE(window_.calls.isEmpty());
    EXPECT_EQ(sessions_->calls, QStringList{QStringLiteral("endOutgoingSessionOnce quit")});
    EXPECT_FALSE(exit_->isExiting());
    EXPECT_FALSE(isClosing());
}

INSTANTIATE_TEST_SUITE_P(Outgoing, WindowCloseOutgoingTest,
                         ::testing::Values(OutgoingCase{"endFails", true},
                                           OutgoingCase{"noAnswerInFiveSeconds", false}),
                         [](const ::testing::TestParamInfo<OutgoingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(WindowCloseTest, anOutgoingShowEndedInTimeGoesOnToTheTray) {
    setCloseToTray(true);
    sessions_->running.outgoingDisplayAlias = QStringLiteral("Living room");
    sessions_->holdOutgoingEnd = true;
    QCoro::Task<> close = handler_.handleClose();
    view_.answer(true);
    // The answer arrives with one millisecond left, the latest moment on this clock that is still
    // in time.
    clock_->advance(WindowCloseHandler::outgoingEndBound - 1ms);
    sessions_->releaseOutgoingEnd();
    test::waitFor(std::move(close));
    EXPECT_TRUE(view_.errors.isEmpty());
    EXPECT_EQ(window_.calls, QStringList{QStringLiteral("hide")});
    // One endOutgoingSessionOnce() before the window hides, then the three ends that a close into
    // the tray makes: 1 + 3 = 4.
    EXPECT_EQ(sessions_->calls.size(), 4);
    EXPECT_EQ(clock_->activeTimerCount(), 0) << "the bound's timer goes with the answer";
}

// Two ways to have no tray: an icon is registered but reports that it is not available, or no icon
// is registered at all.
struct NoTrayCase {
    const char* name;
    bool iconRegistered;
};

class WindowCloseNoTrayTest : public WindowCloseTest, public ::testing::WithParamInterface<NoTrayCase> {};

TEST_P(WindowCloseNoTrayTest, withoutASystemTrayTheWindowIsMinimisedInsteadOfHidden) {
    setCloseToTray(true);
    tray_.available = false;
    if (!GetParam().iconRegistered)
        PlatformServices::instance().registerTrayIcon(nullptr);
    LogCapture log;
    test::waitFor(handler_.handleClose());
    // No "hide" comes first: without a tray icon the user would have no way to bring a hidden
    // window back.
    EXPECT_EQ(window_.calls, QStringList{QStringLiteral("minimize")});
    EXPECT_EQ(saves_, 1);
    EXPECT_FALSE(exit_->isExiting());
    EXPECT_FALSE(isClosing());
    EXPECT_TRUE(log.records().isEmpty()) << "minimising is the plan here, not a failure";
}

INSTANTIATE_TEST_SUITE_P(NoTray, WindowCloseNoTrayTest,
                         ::testing::Values(NoTrayCase{"trayNotShown", true}, NoTrayCase{"noTrayIcon", false}),
                         [](const ::testing::TestParamInfo<NoTrayCase>& info) {
                             return std::string(info.param.name);
                         });

struct HideFailureCase {
    const char* name;
    bool closeToTray;
    QStringList windowCalls;
    bool quits;
};

class WindowCloseHideFailureTest : public WindowCloseTest,
                                   public ::testing::WithParamInterface<HideFailureCase> {};

TEST_P(WindowCloseHideFailureTest, aFailedHideMinimisesInTheTrayAndLeavesTheHidingToTheExitWhenQuitting) {
    setCloseToTray(GetParam().closeToTray);
    // Stays set for the whole test, so the exit's own attempt fails as well and the window must
    // still be destroyed.
    window_.failHide = true;
    LogCapture log;
    test::waitFor(handler_.handleClose());
    EXPECT_EQ(window_.calls, GetParam().windowCalls);
    EXPECT_EQ(exit_->isExiting(), GetParam().quits);
    // Quitting makes two failed attempts, but only the close's own is logged under this name and
    // message, hence one in both cases.
    EXPECT_EQ(
        log.count(QStringLiteral("WindowWatcher"), QStringLiteral("Failed to hide window while closing")), 1);
    EXPECT_EQ(errorOf(log, QStringLiteral("Failed to hide window while closing")),
              QStringLiteral("the window system refused"));
}

INSTANTIATE_TEST_SUITE_P(
    HideFailure, WindowCloseHideFailureTest,
    ::testing::Values(
        HideFailureCase{"stayingInTheTray", true,
                        QStringList{QStringLiteral("hide failed"), QStringLiteral("minimize")}, false},
        // The exit, told that the window is still shown, tries to hide it once more.
        HideFailureCase{"quitting", false,
                        QStringList{QStringLiteral("hide failed"), QStringLiteral("hide failed"),
                                    QStringLiteral("preventClose:off"), QStringLiteral("destroy")},
                        true}),
    [](const ::testing::TestParamInfo<HideFailureCase>& info) { return std::string(info.param.name); });

struct GeometrySaveCase {
    const char* name;
    GeometrySave save;
    QString error;
};

class WindowCloseSaveTest : public WindowCloseTest, public ::testing::WithParamInterface<GeometrySaveCase> {};

TEST_P(WindowCloseSaveTest, aGeometrySaveThatFailsOrHangsDoesNotStopTheClose) {
    setCloseToTray(false);
    geometrySave_ = GetParam().save;
    LogCapture log;
    QCoro::Task<> close = handler_.handleClose();
    // A save that fails needs no time to pass. One that hangs holds the exit back until the bound
    // is reached, so the clock is moved to just before it and then onto it.
    if (GetParam().save == GeometrySave::Hangs) {
        clock_->advance(WindowCloseHandler::geometrySaveBound - 1ms);
        EXPECT_FALSE(exit_->isExiting());
        clock_->advance(1ms);
    }
    test::waitFor(std::move(close));
    EXPECT_EQ(window_.calls, exitAfterHiding());
    ASSERT_EQ(log.count(QStringLiteral("WindowWatcher"),
                        QStringLiteral("Failed to persist window dimensions while closing")),
              1);
    EXPECT_EQ(errorOf(log, QStringLiteral("Failed to persist window dimensions while closing")),
              GetParam().error);
}

// The text expected for "hangs" contains the length of the wait, so it also fixes the bound at 250
// ms.
INSTANTIATE_TEST_SUITE_P(
    Save, WindowCloseSaveTest,
    ::testing::Values(
        GeometrySaveCase{"fails", GeometrySave::Fails, QStringLiteral("the settings store is read-only")},
        GeometrySaveCase{"hangs", GeometrySave::Hangs, QStringLiteral("no answer within 250 ms")}),
    [](const ::testing::TestParamInfo<GeometrySaveCase>& info) { return std::string(info.param.name); });

TEST_F(WindowCloseTest, anyOtherFailureIsLoggedAndTheNextCloseIsHandledAgain) {
    setCloseToTray(true);
    sessions_->running.incoming = true;
    // The second of the three ends fails, so the close breaks off partway. The error has to end up
    // in the log and not in the task, or waiting for the close would throw.
    sessions_->failingCall = QStringLiteral("endIncomingSession rescan=1");
    LogCapture log;
    QCoro::Task<> close = handler_.handleClose();
    view_.answer(true);
    test::waitFor(std::move(close));
    EXPECT_EQ(log.count(QStringLiteral("WindowWatcher"), QStringLiteral("Failed to close window")), 1);
    EXPECT_EQ(errorOf(log, QStringLiteral("Failed to close window")),
              QStringLiteral("the peer could not be told"));
    EXPECT_FALSE(isClosing());

    sessions_->failingCall.clear();
    close = handler_.handleClose();
    // The test ends with this question open; the view's destructor answers it.
    EXPECT_TRUE(view_.isAsking());
}

TEST_F(WindowCloseTest, preventCloseSendsTheCloseButtonHereUntilTheHandlerIsGone) {
    setCloseToTray(true);
    handler_.enablePreventClose();
    EXPECT_TRUE(window_.preventClose);
    ASSERT_TRUE(window_.closeRequested);
    // Nothing is running, so no question is asked and the hide has happened by the time the
    // callback returns.
    window_.closeRequested();
    EXPECT_EQ(window_.calls, (QStringList{QStringLiteral("preventClose:on"), QStringLiteral("hide")}));

    window_.calls.clear();
    window_.visible = true;
    {
        // Enabling puts this handler's callback in place of the first one. After the block the
        // callback can still be called but finds its handler gone, so the list holds
        // "preventClose:on" and no "hide".
        WindowCloseHandler shortLived(closing());
        shortLived.enablePreventClose();
    }
    window_.closeRequested();
    EXPECT_EQ(window_.calls, QStringList{QStringLiteral("preventClose:on")});
}

TEST_F(WindowCloseTest, preventCloseWithoutAWindowIsLogged) {
    PlatformServices::instance().registerAppWindow(nullptr);
    LogCapture log;
    // A missing window is reported in the log; the call itself does not throw.
    handler_.enablePreventClose();
    EXPECT_EQ(log.count(QStringLiteral("WindowWatcher"), QStringLiteral("Failed to set prevent close")), 1);
}

} // namespace
