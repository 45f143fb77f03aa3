/*
 * Runs a HomeFirstFrame against callbacks that write what they saw into one list, so a single
 * comparison checks both the order of the steps and the state at each one. The fixture and the
 * frame share the tab and started notifiers, which lets a step read what the frame has already
 * published.
 */
#include "ui/home/HomeFirstFrame.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"
#include "ui/home/HomeStartedNotifier.h"
#include "ui/tabs/HomeTabNotifier.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Each step records itself with what the page shows at that moment.
class HomeFirstFrameOrder : public ::testing::Test {
protected:
    HomeFirstFrame firstFrame(bool startFails, bool mounted = true) {
        return {
            .homeTab = homeTab,
            .startAppServices = [this, startFails]() -> QCoro::Task<> {
                steps << u"services tab=%1"_s.arg(homeTabText(homeTab->state()));
                // The lambda is no coroutine itself: it records the step when called and hands
                // back the chosen task.
                return startFails ? failingStart() : QCoro::Task<>(succeedingStart());
            },
            .registerSleepHandler = [this] { steps << u"sleep handler started=%1"_s.arg(started->state()); },
            .started = started,
            .stillMounted = [mounted] { return mounted; },
        };
    }

    static QCoro::Task<> succeedingStart() { co_return; }
    // The unreachable co_return makes this a coroutine, so the exception is stored in the task and
    // surfaces where that is awaited, not at the call.
    static QCoro::Task<> failingStart() {
        throw std::runtime_error("network state unreadable");
        co_return;
    }

    std::shared_ptr<HomeTabNotifier> homeTab = std::make_shared<HomeTabNotifier>();
    std::shared_ptr<HomeStartedNotifier> started = std::make_shared<HomeStartedNotifier>();
    QStringList steps;
};

TEST_F(HomeFirstFrameOrder, publishesTheTabStartsTheServicesThenHandlesSleepThenMarksStarted) {
    homeTab->dispatch(SetHomeTabAction{HomeTab::About});

    test::waitFor(firstFrame(false).run());

    // The tab was About before the run, so HomeTab.show proves the switch came before the
    // services; 0 is how arg() prints false.
    EXPECT_EQ(steps, (QStringList{u"services tab=HomeTab.show"_s, u"sleep handler started=0"_s}));
    EXPECT_TRUE(started->state());
}

TEST_F(HomeFirstFrameOrder, aFailingStartIsLoggedAndTheLastStepsStillRun) {
    LogCapture logs;

    test::waitFor(firstFrame(true).run());

    EXPECT_EQ(steps, (QStringList{u"services tab=HomeTab.show"_s, u"sleep handler started=0"_s}));
    EXPECT_TRUE(started->state());
    ASSERT_EQ(logs.count(u"Init"_s, u"Starting the services failed"_s), 1);
    // The count asserted above guarantees a match, so the iterator can be dereferenced.
    const auto failure = std::find_if(logs.records().begin(), logs.records().end(),
                                      [](const LogRecord& record) { return record.loggerName == u"Init"_s; });
    EXPECT_TRUE(failure->error == u"network state unreadable"_s);
}

TEST_F(HomeFirstFrameOrder, aPageThatIsGoneIsNotMarkedStarted) {
    test::waitFor(firstFrame(false, false).run());

    EXPECT_FALSE(started->state());
}

} // namespace
