/*
 * Pins how start-up reads its command-line arguments: one function derives the log level from the
 * list, another tells whether the program was started at login. Both accept only complete,
 * case-sensitive matches.
 */
#include "core/startup/StartupArguments.h"

#include <gtest/gtest.h>

namespace {

struct ThresholdCase {
    const char* argument;
    LogLevel expected;
};

class ThresholdTable : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(ThresholdTable, onlyAWholeVerboseArgumentLogsEverything) {
    // A login argument precedes the tested one, so the level must come from the second entry.
    const QStringList arguments{QStringLiteral("-startup"), QString::fromLatin1(GetParam().argument)};
    EXPECT_EQ(logThresholdFor(arguments), GetParam().expected);
}

// Near misses such as "-vv" or "-v " with its blank must give Info, which rules out prefix
// matching and trimming.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ThresholdTable,
    ::testing::Values(ThresholdCase{"-v", LogLevel::All}, ThresholdCase{"--verbose", LogLevel::All},
                      ThresholdCase{"-vv", LogLevel::Info}, ThresholdCase{"--Verbose", LogLevel::Info},
                      ThresholdCase{"-verbose", LogLevel::Info}, ThresholdCase{"-v ", LogLevel::Info},
                      ThresholdCase{"", LogLevel::Info}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// One slash or one dash is accepted; a second dash or a capital letter is not.
TEST(StartupArguments, startedAtLoginOnlyWithAWholeArgument) {
    EXPECT_TRUE(isStartedAtLogin({QStringLiteral("/startup")}));
    EXPECT_TRUE(isStartedAtLogin({QStringLiteral("-startup")}));
    EXPECT_FALSE(isStartedAtLogin({QStringLiteral("--startup")}));
    EXPECT_FALSE(isStartedAtLogin({QStringLiteral("-Startup")}));
}

} // namespace
