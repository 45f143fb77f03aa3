/*
 * Runs the start-up sequence with fake steps and checks which of them ran, in what order, and what
 * came out. Each fake notes its name in a log owned by the test, and test::waitFor drives the
 * resulting task to its end. The sequence can finish with a container, with a null pointer when
 * the desktop step answers false, or with the exception of a failing step. It also changes state
 * that outlives a test, such as the root log level. The matching of single command-line arguments
 * is checked as well.
 */
#include "core/startup/StartApp.h"
#include "core/logging/LogHub.h"
#include "core/platform/DeviceInfo.h"
#include "core/settings/PersistenceProvider.h"
#include "core/startup/PageTransition.h"
#include "core/startup/StartupProviders.h"

#include <gtest/gtest.h>

#include "support/WaitFor.h"

namespace {

struct ThresholdCase {
    const char* argument;
    LogLevel expected;
};

class ThresholdTable : public ::testing::TestWithParam<ThresholdCase> {};

// The row's argument comes second, after one that must not affect the level, so the search has to
// look past the first entry.
TEST_P(ThresholdTable, onlyAWholeVerboseArgumentLogsEverything) {
    const QStringList arguments{QStringLiteral("-startup"), QString::fromLatin1(GetParam().argument)};
    EXPECT_EQ(logThresholdFor(arguments), GetParam().expected);
}

// Matching is exact: a doubled letter, another case, a single dash or a trailing blank all leave
// the level at Info. Test names use the index because the arguments hold characters that
// GoogleTest does not allow in names.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ThresholdTable,
    ::testing::Values(ThresholdCase{"-v", LogLevel::All}, ThresholdCase{"--verbose", LogLevel::All},
                      ThresholdCase{"-vv", LogLevel::Info}, ThresholdCase{"--Verbose", LogLevel::Info},
                      ThresholdCase{"-verbose", LogLevel::Info}, ThresholdCase{"-v ", LogLevel::Info},
                      ThresholdCase{"", LogLevel::Info}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The cache limit stays empty until its step runs, so a step that was skipped can be told from one
// called with zero.
struct StepLog {
    std::vector<std::string> steps;
    std::optional<qint64> imageCache;
};

// The steps keep the raw log pointer, so the log must outlive them and any task started from them.
StartupSteps fakeSteps(StepLog* log, bool thisInstanceRuns) {
    StartupSteps steps;
    steps.initializeSettingsStore = [log]() -> QCoro::Task<std::shared_ptr<PersistenceService>> {
        log->steps.push_back("settings");
        // The outer lambda is an ordinary function that logs and then returns the task of an inner
        // coroutine without captures. A coroutine lambda reads its captures through the lambda
        // object, which may be destroyed before the coroutine resumes.
        return []() -> QCoro::Task<std::shared_ptr<PersistenceService>> {
            co_return std::shared_ptr<PersistenceService>();
        }();
    };
    steps.registerPluralRules = [log]() -> QCoro::Task<> {
        log->steps.push_back("plurals");
        return []() -> QCoro::Task<> { co_return; }();
    };
    steps.desktopStart = [log, thisInstanceRuns](std::shared_ptr<PersistenceService>, QStringList) {
        log->steps.push_back("desktop");
        // The flag goes in as a parameter because parameters are copied into the coroutine frame,
        // unlike captures.
        return [](bool runs) -> QCoro::Task<bool> { co_return runs; }(thisInstanceRuns);
    };
    steps.setImageCacheLimit = [log](qint64 bytes) {
        log->steps.push_back("imageCache");
        log->imageCache = bytes;
    };
    return steps;
}

TEST(StartApp, runsItsStepsInOrderAndBuildsTheContainerWithTheFourOverrides) {
    StepLog log;
    const QStringList arguments{QStringLiteral("--verbose"), QStringLiteral("/startup")};
    std::unique_ptr<ProviderContainer> container = test::waitFor(startApp(arguments, fakeSteps(&log, true)));
    ASSERT_TRUE(container);
    EXPECT_EQ(log.steps, (std::vector<std::string>{"settings", "plurals", "desktop", "imageCache"}));
    // The limit is in bytes: 256 * 1024 * 1024 = 268435456.
    EXPECT_EQ(log.imageCache, 268435456);
    EXPECT_EQ(LogHub::root().level(), LogLevel::All);
    EXPECT_EQ(defaultPageTransition(), PageTransition::HorizontalSlide);
    EXPECT_EQ(container->get(startupArgumentsProvider), arguments);
    EXPECT_EQ(container->get(deviceRawInfoProvider), platformName());
    // The fake settings step delivers a null service, so only the success of the read is checked,
    // not the value.
    EXPECT_NO_THROW(container->read(persistenceProvider));
    EXPECT_NO_THROW(container->read(dynamicColorProvider));
    // The root logger is shared by the whole process, and start-up with "--verbose" raised it to
    // All.
    LogHub::root().setLevel(LogLevel::Info);
}

TEST(StartApp, endsWithoutContainerOrImageCacheWhenAnotherInstanceTookOver) {
    StepLog log;
    std::unique_ptr<ProviderContainer> container = test::waitFor(startApp({}, fakeSteps(&log, false)));
    // When the desktop step answers false, the result is a null container and the image cache step
    // is not reached.
    EXPECT_FALSE(container);
    EXPECT_EQ(log.steps, (std::vector<std::string>{"settings", "plurals", "desktop"}));
    EXPECT_FALSE(log.imageCache);
}

TEST(StartApp, aFailingStepEndsStartUpWithItsError) {
    StepLog log;
    StartupSteps steps = fakeSteps(&log, true);
    // The co_return after the throw is never reached, but it makes the inner lambda a coroutine.
    // The exception is therefore stored in the task and comes out when the task is awaited, not
    // when the step is called.
    steps.registerPluralRules = []() -> QCoro::Task<> {
        return []() -> QCoro::Task<> {
            throw std::runtime_error("catalog broken");
            co_return;
        }();
    };
    EXPECT_THROW(test::waitFor(startApp({}, steps)), std::runtime_error);
    // The replaced step does not log itself, so "settings" alone shows that neither the desktop
    // step nor the image cache step followed the failure.
    EXPECT_EQ(log.steps, (std::vector<std::string>{"settings"}));
}

TEST(StartApp, startedAtLoginOnlyWithAWholeArgument) {
    EXPECT_TRUE(isStartedAtLogin({QStringLiteral("/startup")}));
    EXPECT_TRUE(isStartedAtLogin({QStringLiteral("-startup")}));
    EXPECT_FALSE(isStartedAtLogin({QStringLiteral("--startup")}));
    EXPECT_FALSE(isStartedAtLogin({QStringLiteral("-Startup")}));
}

} // namespace
