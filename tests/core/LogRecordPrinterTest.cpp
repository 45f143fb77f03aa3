/*
 * Checks how log records become printed text and how text received from a peer is made fit for one
 * log line. The printer tests build a record at a fixed local time, vary one part of it and
 * compare the result of formatLogRecord. The PeerTextForLog test covers the second step, where
 * control characters are escaped and the result is held to a maximum length.
 */
#include "core/logging/LogRecordPrinter.h"
#include "core/logging/PeerTextForLog.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// A local wall-clock instant; the tests run with TZ=UTC, but the printer uses local time either way.
std::chrono::system_clock::time_point localTime(int hour, int minute, int second, int micros) {
    // Zeroed first, because mktime reads the fields of the struct and some of them are not set
    // below.
    std::tm parts{};
    parts.tm_year = 2026 - 1900;
    // Months count from zero, so 11 is December.
    parts.tm_mon = 11;
    parts.tm_mday = 16;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies, so the hour is kept
    // as given in any time zone.
    parts.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&parts)) + std::chrono::microseconds(micros);
}

// Logger name and time of day are fixed, so a test shows only what it varies. The last two members
// start empty; tests that need an error or a stack trace set it on the returned record.
LogRecord record(LogLevel level, QString message, int micros = 0) {
    return LogRecord{level, std::move(message), QStringLiteral("Init"), localTime(9, 5, 7, micros), {}, {}};
}

struct PrinterCase {
    LogLevel level;
    int micros;
    const char* expected;
};

class PrinterTable : public ::testing::TestWithParam<PrinterCase> {};

TEST_P(PrinterTable, writesTimeLevelFieldLoggerAndMessage) {
    const PrinterCase& c = GetParam();
    EXPECT_EQ(formatLogRecord(record(c.level, QStringLiteral("hello"), c.micros)).toStdString(), c.expected);
}

// The bracketed level is right-aligned in ten columns: four spaces before [INFO], one before
// [WARNING]. The fraction has three digits when the microseconds are whole milliseconds (4000
// gives .004) and six otherwise (4005 gives .004005).
INSTANTIATE_TEST_SUITE_P(
    LevelsAndMicroseconds, PrinterTable,
    ::testing::Values(PrinterCase{LogLevel::Info, 0, "2026-12-16 09:05:07.000    [INFO] [Init] hello"},
                      PrinterCase{LogLevel::Warning, 0, "2026-12-16 09:05:07.000 [WARNING] [Init] hello"},
                      PrinterCase{LogLevel::Severe, 0, "2026-12-16 09:05:07.000  [SEVERE] [Init] hello"},
                      PrinterCase{LogLevel::Fine, 0, "2026-12-16 09:05:07.000    [FINE] [Init] hello"},
                      PrinterCase{LogLevel::Finest, 0, "2026-12-16 09:05:07.000  [FINEST] [Init] hello"},
                      PrinterCase{LogLevel::Info, 4000, "2026-12-16 09:05:07.004    [INFO] [Init] hello"},
                      PrinterCase{LogLevel::Info, 4005, "2026-12-16 09:05:07.004005    [INFO] [Init] hello"},
                      PrinterCase{LogLevel::Info, 999999,
                                  "2026-12-16 09:05:07.999999    [INFO] [Init] hello"}),
    [](const auto& info) {
        // gtest needs a unique name for each case. The level alone would repeat, as Info occurs
        // four times, so the microseconds are appended.
        return logLevelName(info.param.level).toStdString() + "_" + std::to_string(info.param.micros) + "us";
    });

TEST(LogRecordPrinter, errorAndStackTraceFollowOnTheirOwnLines) {
    LogRecord withError = record(LogLevel::Warning, QStringLiteral("failed"));
    withError.error = QStringLiteral("connection refused");
    // Exactly one line break: it separates message and error, and none follows at the end.
    EXPECT_EQ(formatLogRecord(withError).count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(formatLogRecord(withError).endsWith(QStringLiteral("failed\nconnection refused")));

    // Line breaks inside the stack trace are kept as they are, unlike those in the message.
    withError.stackTrace = QStringLiteral("#0 main\n#1 start");
    EXPECT_TRUE(
        formatLogRecord(withError).endsWith(QStringLiteral("failed\nconnection refused\n#0 main\n#1 start")));

    // With no error set, the stack trace comes directly after the message, without an empty line
    // between.
    LogRecord onlyStack = record(LogLevel::Severe, QStringLiteral("crash"));
    onlyStack.stackTrace = QStringLiteral("#0 main");
    EXPECT_TRUE(formatLogRecord(onlyStack).endsWith(QStringLiteral("crash\n#0 main")));
}

TEST(LogRecordPrinter, controlCharactersInTheMessageAreEscapedAndOtherTextIsKept) {
    // Printed raw, the line break would make the rest look like a second record.
    const QString peerName =
        QStringLiteral("Eve\n2026-01-01 00:00:00.000    [INFO] [Init] forged\x1b[31m\t\u202e\u00e9");
    const QString line = formatLogRecord(record(LogLevel::Info, peerName));
    EXPECT_EQ(line.count(QLatin1Char('\n')), 0);
    // Only the line break, escape character and tab are rewritten; the direction mark and the
    // accented letter pass through.
    EXPECT_TRUE(line.endsWith(
        QStringLiteral("Eve\\n2026-01-01 00:00:00.000    [INFO] [Init] forged\\x1b[31m\\t\u202e\u00e9")))
        << line.toStdString();
}

TEST(PeerTextForLog, makesOneLineAndCutsLongTextsWithAnEllipsis) {
    struct Case {
        QString text;
        // Counted in UTF-16 units of the escaped result, with the three dots included: 121 letters
        // at a limit of 120 become 117 letters and the dots.
        qsizetype maxChars;
        QString logged;
    };
    const QString pair = QString::fromUtf8("\xF0\x9F\x93\xB7"); // one character, two UTF-16 units
    // At limit 6 there is room for three units before the dots. After "ab" the third would split
    // the pair, so the whole pair goes and five units remain. In the last case each line break
    // already counts as two characters, so "a\n" fills the three.
    const std::vector<Case> cases = {
        {QStringLiteral("Living room"), 120, QStringLiteral("Living room")},
        {QStringLiteral("a\r\nb\tc\x1b[2J"), 120, QStringLiteral("a\\r\\nb\\tc\\x1b[2J")},
        {QString(120, QLatin1Char('x')), 120, QString(120, QLatin1Char('x'))},
        {QString(121, QLatin1Char('x')), 120, QString(117, QLatin1Char('x')) + QStringLiteral("...")},
        {QStringLiteral("abcdefgh"), 5, QStringLiteral("ab...")},
        {QStringLiteral("ab") + pair + QStringLiteral("cdef"), 6, QStringLiteral("ab...")},
        {QStringLiteral("a\nb\nc\nd"), 6, QStringLiteral("a\\n...")},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(peerTextForLog(test.text, test.maxChars), test.logged) << test.text.toStdString();
        EXPECT_LE(peerTextForLog(test.text, test.maxChars).size(), test.maxChars);
    }
    // Without a second argument the limit is peerTextLogChars.
    EXPECT_EQ(peerTextForLog(QString(500, QLatin1Char('y'))).size(), peerTextLogChars);
}

} // namespace
