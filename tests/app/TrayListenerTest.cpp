/*
 * Fires the callbacks that a tray listener puts on a fake tray icon and checks what reaches the
 * fake window, the menu and the app's exit. Window, sessions, multicast and quick scan write to
 * one shared journal, so tests can compare the order of steps across them. A reaction may finish
 * after its callback returns, so a test sets the window's state, builds the listener, fires an
 * event and then runs the event loop until the expected entries are there.
 */
#include "AppExitFakes.h"
#include "app/AppExit.h"
#include "app/TrayListenerState.h"
#include "core/navigator/AppNavigator.h"
#include "core/platform/PlatformServices.h"
#include "core/window/AppWindowActions.h"
#include "i18n/LocaleSettings.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"
#include "ui/tray/InitTray.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace Qt::StringLiterals;

class TrayListenerTest : public ::testing::Test {
protected:
    TrayListenerTest() {
        PlatformServices::instance().registerAppWindow(&window_);
        PlatformServices::instance().registerTrayIcon(&tray_);
        windowActions_->setForcedQuickScan([this]() -> QCoro::Task<> { return quickScan(&journal_); });
    }
    // The services and the language outlive a test, so both pointers are cleared before the
    // members they point to go, and English is set again for whatever runs after a switch to
    // German.
    ~TrayListenerTest() override {
        PlatformServices::instance().registerTrayIcon(nullptr);
        PlatformServices::instance().registerAppWindow(nullptr);
        test::waitFor(localeSettings().selectLocale(AppLocale::En));
    }

    // A static coroutine takes the journal as a parameter, which lives in the coroutine's frame; a
    // lambda's capture would live only as long as the lambda.
    static QCoro::Task<> quickScan(Journal* journal) {
        *journal << u"quickScan"_s;
        co_return;
    }

    TrayListenerState::Dependencies listening() { return {&tray_, windowActions_, exit_}; }

    // Lets work that an event queued run.
    void settle() { QCoreApplication::processEvents(); }

    // Returns as soon as there are enough entries, so surplus ones show up only if the caller goes
    // on to compare the whole journal.
    bool waitForJournal(qsizetype entries) {
        return processEventsUntil([&] { return journal_.size() >= entries; });
    }

    // Stands first because window_, tray_ and exit_ take it in their initialisers and it has to
    // outlive them.
    Journal journal_;
    JournalWindow window_{journal_};
    JournalTrayIcon tray_{journal_};
    std::shared_ptr<AppWindowActions> windowActions_ = std::make_shared<AppWindowActions>();
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    std::shared_ptr<AppExit> exit_ = std::make_shared<AppExit>(AppExit::Dependencies{
        .sessions = std::make_shared<FakeGallerySessions>(journal_),
        .windowActions = windowActions_,
        .navigator = std::make_shared<AppNavigator>(),
        .clock = clock_,
        .multicast = Lazy<MulticastService>::of(journalMulticast(journal_)),
        .endEventLoop = [](int) {},
    });
};

TEST_F(TrayListenerTest, receivesTheTraysEventsWhileItExists) {
    {
        TrayListenerState listener(listening());
        EXPECT_TRUE(tray_.events.iconClicked);
        EXPECT_TRUE(tray_.events.iconRightClicked);
        EXPECT_TRUE(tray_.events.menuItemClicked);
    }
    EXPECT_FALSE(tray_.events.iconClicked);
    EXPECT_FALSE(tray_.events.iconRightClicked);
    EXPECT_FALSE(tray_.events.menuItemClicked);
}

struct WindowState {
    std::string name;
    bool visible;
    bool minimized;
    bool active;
    QStringList journal;
};

// GoogleTest finds this by name and prints the case's name instead of the struct's raw bytes.
void PrintTo(const WindowState& state, std::ostream* out) {
    *out << state.name;
}

class TrayIconClickTest : public TrayListenerTest, public ::testing::WithParamInterface<WindowState> {};

// The window in front goes away; one that is hidden, minimised or behind another comes forward, and the
// nearby devices are looked for again.
TEST_P(TrayIconClickTest, togglesTheWindow) {
    window_.visible = GetParam().visible;
    window_.minimized = GetParam().minimized;
    window_.active = GetParam().active;
    TrayListenerState listener(listening());

    tray_.events.iconClicked();

    ASSERT_TRUE(waitForJournal(GetParam().journal.size()));
    // Gives a surplus entry, such as a scan after "hide", the chance to arrive before the exact
    // comparison.
    settle();
    EXPECT_EQ(journal_, GetParam().journal);
}

// "behindAnother" differs from "inFront" only in the active flag, so being visible is not enough
// for a click to hide the window.
INSTANTIATE_TEST_SUITE_P(
    Windows, TrayIconClickTest,
    ::testing::Values(WindowState{"inFront", true, false, true, {u"hide"_s}},
                      WindowState{"hidden", false, false, false, {u"activate"_s, u"quickScan"_s}},
                      WindowState{"minimised", true, true, false, {u"activate"_s, u"quickScan"_s}},
                      WindowState{"behindAnother", true, false, false, {u"activate"_s, u"quickScan"_s}}),
    [](const ::testing::TestParamInfo<WindowState>& info) { return info.param.name; });

TEST_F(TrayListenerTest, aClickThatHidesTheWindowAndOneThatShowsItAgain) {
    window_.visible = true;
    window_.active = true;
    TrayListenerState listener(listening());

    tray_.events.iconClicked();
    ASSERT_TRUE(waitForJournal(1));
    EXPECT_FALSE(window_.visible);
    tray_.events.iconClicked();
    // One entry from the hiding plus "activate" and "quickScan" make three.
    ASSERT_TRUE(waitForJournal(3));
    EXPECT_EQ(journal_, QStringList({u"hide"_s, u"activate"_s, u"quickScan"_s}));
    EXPECT_TRUE(window_.visible);
}

TEST_F(TrayListenerTest, theRightClickOpensTheMenu) {
    TrayListenerState listener(listening());
    tray_.events.iconRightClicked();
    ASSERT_TRUE(processEventsUntil([&] { return !tray_.calls.isEmpty(); }));
    EXPECT_EQ(tray_.calls, QStringList({u"popUpContextMenu"_s}));
}

TEST_F(TrayListenerTest, openShowsTheWindowWithAScan) {
    TrayListenerState listener(listening());
    tray_.events.menuItemClicked(u"open"_s);
    ASSERT_TRUE(waitForJournal(2));
    EXPECT_EQ(journal_, QStringList({u"activate"_s, u"quickScan"_s}));
}

TEST_F(TrayListenerTest, closeQuitsTheProgram) {
    window_.visible = true;
    TrayListenerState listener(listening());
    tray_.events.menuItemClicked(u"close"_s);
    // Waits for the window's end instead of a number of entries; the checks below fix only the
    // first and the last step and leave the order between them open.
    ASSERT_TRUE(processEventsUntil([&] { return window_.destroyed; }));
    EXPECT_EQ(journal_.first(), u"hide"_s);
    EXPECT_TRUE(journal_.contains(u"announceExit"_s));
    EXPECT_EQ(journal_.constLast(), u"destroyWindow"_s);
    EXPECT_TRUE(exit_->isExiting());
}

TEST_F(TrayListenerTest, aKeyThatIsNoEntryDoesNothing) {
    window_.visible = true;
    TrayListenerState listener(listening());
    LogCapture log;
    // Keys have to match exactly, case included: "Open" is not "open".
    for (const QString& key : {u""_s, u"quit"_s, u"TrayEntry.close"_s, u"Open"_s})
        tray_.events.menuItemClicked(key);
    settle();
    EXPECT_TRUE(journal_.isEmpty());
    EXPECT_TRUE(log.records().isEmpty());
    EXPECT_FALSE(exit_->isExiting());
}

// The menu follows the language on the same icon: each rebuild removes the icon before it sets it again.
TEST_F(TrayListenerTest, aLanguageChangeRebuildsTheMenuInTheNewLanguage) {
    initTray(&tray_);
    TrayListenerState listener(listening());
    // Drops the calls of the first build, so the four awaited below belong to the rebuild alone.
    tray_.calls.clear();

    test::waitFor(localeSettings().selectLocale(AppLocale::De));
    ASSERT_TRUE(processEventsUntil([&] { return tray_.calls.size() >= 4; }));

    EXPECT_EQ(tray_.calls, QStringList({u"destroy"_s, u"setIcon"_s, u"setContextMenu"_s, u"setTooltip"_s}));
    EXPECT_TRUE(tray_.exists);
    ASSERT_EQ(tray_.items.size(), 2);
    // Only the titles change with the language; the keys stay the same, so a click on an entry
    // still means the same action.
    EXPECT_EQ(tray_.items.at(0), (TrayIconHost::MenuItem{u"open"_s, u"Vistrela anzeigen"_s}));
    EXPECT_EQ(tray_.items.at(1), (TrayIconHost::MenuItem{u"close"_s, u"Beenden"_s}));
}

} // namespace
