#include "core/json/Json.h"
#include "core/json/MicrosTimestamp.h"
#include "core/json/SaturatingNumber.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace {

TEST(Json, keepsKeyOrderAndTellsIntegersFromDoubles) {
    const Json value = parseJson(QByteArrayView("{\"x\":1,\"a\":100.0,\"m\":null}"));
    EXPECT_EQ(writeJson(value), QByteArray("{\"x\":1,\"a\":100.0,\"m\":null}"));
    EXPECT_TRUE(value["x"].is_number_integer());
    EXPECT_TRUE(value["a"].is_number_float());
}

TEST(Json, badUtf8IsAnErrorOnReadAndOnWrite) {
    EXPECT_THROW(parseJson(QByteArrayView("{\"alias\":\"\xff\xfe\"}")), JsonFormatError);
    EXPECT_THROW(parseJson(QByteArrayView("{\"alias\":\"\xed\xa0\x80\"}")),
                 JsonFormatError); // a lone surrogate
    EXPECT_THROW(parseJson(QByteArrayView("{\"alias\":")), JsonFormatError);
    Json broken = Json::object();
    broken["alias"] = std::string("\xc3");
    EXPECT_THROW(writeJson(broken), JsonFormatError);
    EXPECT_EQ(fromJsonString(parseJson(QByteArrayView("\"Caf\xc3\xa9\"")).get<std::string>()),
              QStringLiteral("Café"));
}

TEST(Json, requireStringNamesTheMissingKey) {
    const Json value = parseJson(QByteArrayView("{\"alias\":\"Desk\",\"port\":5}"));
    EXPECT_EQ(requireString(value, "alias"), QStringLiteral("Desk"));
    EXPECT_THROW(requireString(value, "port"), JsonFormatError);
    EXPECT_THROW(requireString(value, "fingerprint"), JsonFormatError);
    EXPECT_THROW(requireString(Json::array(), "alias"), JsonFormatError);
}

TEST(SaturatingNumber, neverCastsAnOutOfRangeOrNonFiniteDouble) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(saturatingToInt64(41287.9), 41287);
    EXPECT_EQ(saturatingToInt64(-2.5), -2);
    EXPECT_EQ(saturatingToInt64(1e300), max);
    EXPECT_EQ(saturatingToInt64(9223372036854775808.0), max);
    EXPECT_EQ(saturatingToInt64(-1e300), min);
    EXPECT_EQ(saturatingToInt64(std::numeric_limits<double>::infinity()), max);
    EXPECT_EQ(saturatingToInt64(-std::numeric_limits<double>::infinity()), min);
    EXPECT_EQ(saturatingToInt64(std::nan("")), 0);

    EXPECT_EQ(jsonToInt64(parseJson(QByteArrayView("18446744073709551615"))), max);
    EXPECT_EQ(jsonToInt64(parseJson(QByteArrayView("-7"))), -7);
    EXPECT_EQ(jsonToInt64(parseJson(QByteArrayView("3.75"))), 3);
    EXPECT_EQ(jsonToInt64(parseJson(QByteArrayView("\"3\""))), std::nullopt);
}

TEST(MicrosTimestamp, writesUtcWithZAndLocalWithoutAndReadsBoth) {
    const MicrosTimestamp utc(1'765'846'923'004'005, true);
    EXPECT_EQ(utc.toIsoText(), QStringLiteral("2025-12-16T01:02:03.004005Z"));
    EXPECT_EQ(MicrosTimestamp(1'765'846'923'004'000, true).toIsoText(),
              QStringLiteral("2025-12-16T01:02:03.004Z"));
    // Tests run with TZ=UTC, so local time reads the same digits without the zone.
    EXPECT_EQ(utc.toLocal().toIsoText(), QStringLiteral("2025-12-16T01:02:03.004005"));
    EXPECT_EQ(MicrosTimestamp::parse(QStringLiteral("2025-12-16T01:02:03.004005Z")), utc);
    EXPECT_EQ(MicrosTimestamp::parse(QStringLiteral("2025-12-16T01:02:03.004005")), utc.toLocal());
    EXPECT_EQ(MicrosTimestamp::parse(QStringLiteral("2025-12-16T03:02:03.004005+02:00")), utc);
    EXPECT_EQ(MicrosTimestamp(-1, true).toIsoText(), QStringLiteral("1969-12-31T23:59:59.999999Z"));
    EXPECT_EQ(MicrosTimestamp::parse(QStringLiteral("yesterday")), std::nullopt);
    EXPECT_EQ(MicrosTimestamp::parse(QStringLiteral("2025-13-16T01:02:03Z")), std::nullopt);
}

// The zone of a test, put back afterwards.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone)
        : previous_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope() {
        qputenv("TZ", previous_);
        tzset();
    }

private:
    QByteArray previous_;
};

TEST(MicrosTimestamp, localTimesOfAZoneWithSummerTimeReadBackAsTheSameInstant) {
    if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin")))
        GTEST_SKIP() << "no time zone data";
    const TimeZoneScope berlin("Europe/Berlin");
    // Winter, summer, and the hours around both changes of 2024 (31 March and 27 October, 01:00 UTC).
    for (const std::int64_t seconds : {1'705'000'000LL, 1'720'000'000LL, 1'711'846'799LL, 1'711'846'800LL,
                                       1'730'001'599LL, 1'730'005'200LL}) {
        const MicrosTimestamp local(seconds * 1'000'000 + 250, false);
        EXPECT_EQ(MicrosTimestamp::parse(local.toIsoText()), local) << local.toIsoText().toStdString();
    }
    EXPECT_EQ(MicrosTimestamp(1'711'846'800LL * 1'000'000, false).toIsoText(),
              QStringLiteral("2024-03-31T03:00:00.000"));
    // 02:30 on 31 March does not exist; it reads as the instant the winter offset gives it.
    EXPECT_EQ(MicrosTimestamp::parse(QStringLiteral("2024-03-31T02:30:00.000"))->microsSinceEpoch(),
              1'711'848'600LL * 1'000'000);
    // 02:30 on 27 October exists twice; it reads as the earlier one.
    EXPECT_EQ(MicrosTimestamp::parse(QStringLiteral("2024-10-27T02:30:00.000"))->microsSinceEpoch(),
              1'729'989'000LL * 1'000'000);
}

} // namespace
