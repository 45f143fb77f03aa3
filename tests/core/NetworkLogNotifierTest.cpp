/*
 * Checks the in-app network log: a bounded list of timestamped entries that is also echoed to the
 * process-wide log hub. Each addLog stores the full text with the clock's time, publishes a new
 * list and sends a shortened single line to the "Network" logger. The last test covers the JSON
 * form of one entry.
 */
#include "core/netlog/NetworkLogNotifier.h"
#include "core/logging/LogHub.h"
#include "core/logging/PeerTextForLog.h"
#include "core/netlog/LogEntryJson.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

class NetworkLogNotifierTest : public ::testing::Test {
protected:
    // Must be declared before log, which is built from it; members are initialised in declaration
    // order.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    NetworkLogNotifier log{clock};
};

TEST_F(NetworkLogNotifierTest, keepsTheNewest300EntriesOldestFirst) {
    for (int i = 1; i <= 300; ++i)
        log.addLog(QStringLiteral("line %1").arg(i));
    ASSERT_EQ(log.entries().size(), 300u);
    EXPECT_EQ(log.entries().front().log, QStringLiteral("line 1"));

    log.addLog(QStringLiteral("line 301"));
    ASSERT_EQ(log.entries().size(), 300u);
    EXPECT_EQ(log.entries().front().log, QStringLiteral("line 2"));
    EXPECT_EQ(log.entries().back().log, QStringLiteral("line 301"));
}

TEST_F(NetworkLogNotifierTest, publishedListsAreNeverModified) {
    int published = 0;
    QObject::connect(&log, &Notifier::changed, [&] { ++published; });
    log.addLog(QStringLiteral("first"));
    // Holds on to the published list. The second addLog must build a new list rather than append
    // to this one, or a reader of the earlier state would see it change.
    const NetworkLogEntries before = log.state();
    log.addLog(QStringLiteral("second"));
    EXPECT_EQ(published, 2);
    ASSERT_EQ(before->size(), 1u);
    EXPECT_EQ(before->front().log, QStringLiteral("first"));
    EXPECT_EQ(log.entries().size(), 2u);
}

TEST_F(NetworkLogNotifierTest, clearThenAppendLeavesOneEntry) {
    log.addLog(QStringLiteral("a"));
    log.addLog(QStringLiteral("b"));
    log.clear();
    EXPECT_TRUE(log.entries().empty());
    log.addLog(QStringLiteral("c"));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries().front().log, QStringLiteral("c"));
}

TEST_F(NetworkLogNotifierTest, storesTheTextUnchangedAndLogsItOnNetworkAsOneBoundedLine) {
    std::vector<LogRecord> records;
    // The hub outlives this test and the listener refers to a local vector, so it has to be
    // removed by its handle before the vector goes away.
    const int handle = LogHub::root().listen([&](const LogRecord& record) { records.push_back(record); });
    // Moves the clock off its starting time, so the timestamp check below shows that the entry
    // took the current reading.
    clock->advance(std::chrono::milliseconds(1234));
    const QString text = QStringLiteral("[TCP] \"Eve\"\nsecond line");
    log.addLog(text);
    // A peer's alias of any length, as the registry logs it when the peer is found.
    const QString longAlias(60'000, QLatin1Char('a'));
    const QString longLine = QStringLiteral("[TCP] Discovered ") + longAlias + QStringLiteral(", 10.0.0.5");
    log.addLog(longLine);
    LogHub::root().unlisten(handle);

    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries().front().log, text);
    EXPECT_EQ(log.entries().front().timestamp, MicrosTimestamp::fromTimePoint(clock->wallNow(), false));
    EXPECT_EQ(log.entries().back().log, longLine) << "the in-app entry keeps the whole text";
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].loggerName, QStringLiteral("Network"));
    EXPECT_EQ(records[0].level, LogLevel::Info);
    // The quotes stay as they are; the line break becomes a backslash and an n.
    EXPECT_EQ(records[0].message, QStringLiteral("[TCP] \"Eve\"\\nsecond line"));
    // The alias is far longer than the limit, so the line is cut to exactly peerLineLogChars, dots
    // included, and the address at its end is lost from the log.
    EXPECT_EQ(records[1].message.size(), peerLineLogChars);
    EXPECT_TRUE(records[1].message.startsWith(QStringLiteral("[TCP] Discovered aaa")));
    EXPECT_TRUE(records[1].message.endsWith(QStringLiteral("a...")));
}

TEST(LogEntryJson, mapFormRoundTripsWithItsTwoKeys) {
    // Microseconds since the epoch: 1,800,000,000 seconds is 2027-01-15 08:00:00 in UTC, and the
    // remaining 123,456 become the fraction.
    const LogEntry entry{MicrosTimestamp(1'800'000'000'123'456, false), QStringLiteral("[UDP] hello")};
    const Json json = logEntryToJson(entry);
    EXPECT_EQ(writeJson(json),
              QByteArray("{\"timestamp\":\"2027-01-15T08:00:00.123456\",\"log\":\"[UDP] hello\"}"));
    EXPECT_EQ(logEntryFromJson(json), entry);
    // A timestamp that cannot be parsed is an error, not a default value.
    EXPECT_THROW(logEntryFromJson(Json{{"timestamp", "yesterday"}, {"log", "x"}}), JsonFormatError);
}

} // namespace
