/*
 * Checks how candidate addresses of a device are scored and put in the order they are tried, and
 * how addresses and names are made fit for mDNS. The scores are pinned row by row through one
 * parameterised test; the ranking tests then see them only through the order of the returned list.
 * The remaining tests cover the dotted-quad check, the comma-joined address value and the cut of
 * an instance name. Each function gets plain values, so the results do not depend on the network
 * of the machine.
 */
#include "network/mdns/EndpointRanking.h"
#include "fakes/QtPrinters.h"
#include "network/mdns/MdnsNames.h"

#include <gtest/gtest.h>

namespace {

// One row of the table below. Rows are filled by position, so the fields must keep this order.
struct ScoreCase {
    // Becomes part of the test name, so it must be unique and hold only letters and digits.
    const char* label;
    QString ip;
    QStringList localIps;
    std::optional<QString> knownIp;
    int score;
};

class ScoreEndpoint : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreEndpoint, followsTheFirstRuleThatApplies) {
    const ScoreCase& c = GetParam();
    EXPECT_EQ(scoreEndpoint(c.ip, c.localIps, c.knownIp), c.score);
}

// The order counts: the cases that match the second entry expect 899 and 699.
const QStringList twoLocal{QStringLiteral("10.1.2.3"), QStringLiteral("192.168.1.2")};

INSTANTIATE_TEST_SUITE_P(
    Rules, ScoreEndpoint,
    ::testing::Values(
        ScoreCase{"knownIpWinsOverEverything", QStringLiteral("8.8.8.8"), twoLocal, QStringLiteral("8.8.8.8"),
                  1000},
        ScoreCase{"same24AsSecondLocal", QStringLiteral("192.168.1.7"), twoLocal, std::nullopt, 899},
        ScoreCase{"same16AsSecondLocal", QStringLiteral("192.168.5.5"), twoLocal, std::nullopt, 699},
        ScoreCase{"every24BeforeAny16",
                  QStringLiteral("10.1.2.9"),
                  {QStringLiteral("10.1.9.9"), QStringLiteral("10.1.2.1")},
                  std::nullopt,
                  899},
        ScoreCase{"privateElsewhere", QStringLiteral("172.20.0.4"), twoLocal, std::nullopt, 300},
        ScoreCase{"linkLocal", QStringLiteral("169.254.3.4"), twoLocal, std::nullopt, 100},
        ScoreCase{"public", QStringLiteral("8.8.4.4"), twoLocal, std::nullopt, 0},
        ScoreCase{"unparsableMatchesNoNetwork", QStringLiteral("192.168.1"), twoLocal, std::nullopt, 0},
        ScoreCase{"172Outside12IsPublic", QStringLiteral("172.32.0.1"), {}, std::nullopt, 0}),
    [](const ::testing::TestParamInfo<ScoreCase>& info) { return info.param.label; });

TEST(RankCandidateEndpoints, triesTheResolvedAddressOnTheLocalNetworkBeforeTheAdvertisedPrivateOne) {
    const QStringList ranked =
        rankCandidateEndpoints(QStringLiteral("10.0.0.5"), {QStringLiteral("192.168.1.20")},
                               {QStringLiteral("192.168.1.2")}, std::nullopt);
    EXPECT_EQ(ranked, (QStringList{QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.5")}));
}

TEST(RankCandidateEndpoints, trimsEntriesDropsNonIpv4AndDuplicatesAndKeepsTiesInOrder) {
    const QStringList ranked =
        rankCandidateEndpoints(QStringLiteral(" 192.168.1.9 ,fe80::1,host.local,10.0.0.8,10.0.0.7"),
                               {QStringLiteral("10.0.0.8"), QStringLiteral("10.0.0.6")}, {}, std::nullopt);
    EXPECT_EQ(ranked, (QStringList{QStringLiteral("192.168.1.9"), QStringLiteral("10.0.0.8"),
                                   QStringLiteral("10.0.0.7"), QStringLiteral("10.0.0.6")}));
}

// Both share the local /24, so only the known address can lift the second above the first.
TEST(RankCandidateEndpoints, putsTheRegistryAddressFirst) {
    const QStringList ranked =
        rankCandidateEndpoints(QStringLiteral("192.168.1.5,192.168.1.6"), {}, {QStringLiteral("192.168.1.2")},
                               QStringLiteral("192.168.1.6"));
    EXPECT_EQ(ranked.first(), QStringLiteral("192.168.1.6"));
}

// The rejected texts include forms that laxer parsers accept, such as the short 10.1 and the
// leading zero of 010.0.0.1.
TEST(Ipv4Literal, acceptsOnlyPlainDottedQuads) {
    EXPECT_TRUE(isIpv4Literal(QStringLiteral("192.168.1.2")));
    EXPECT_TRUE(isIpv4Literal(QStringLiteral("0.0.0.0")));
    for (const char* text : {"10.1", "010.0.0.1", "256.1.1.1", "1.2.3.4.5", "1.2.3.", "+1.2.3.4", " 1.2.3.4",
                             "::ffff:1.2.3.4", "host.local", ""})
        EXPECT_FALSE(isIpv4Literal(QString::fromLatin1(text))) << text;
}

TEST(Ip4TxtValue, stopsBeforeTheAddressThatWouldPass251Characters) {
    QStringList addresses;
    for (int i = 0; i < 16; ++i)
        addresses.append(QStringLiteral("192.168.100.%1").arg(100 + i));
    // Each address has 15 characters, so 15 of them with 14 commas make 239; a sixteenth would
    // make 255.
    const std::optional<QString> value = ip4TxtValue(addresses);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->size(), 239);
    EXPECT_EQ(value->split(QLatin1Char(',')), addresses.mid(0, 15));
}

TEST(Ip4TxtValue, skipsNonLiteralsAndIsAbsentWhenNothingIsLeft) {
    EXPECT_EQ(ip4TxtValue({QStringLiteral("fe80::1"), QStringLiteral("10.0.0.2")}),
              QStringLiteral("10.0.0.2"));
    // Nothing left gives no value at all, not an empty string.
    EXPECT_EQ(ip4TxtValue({QStringLiteral("fe80::1")}), std::nullopt);
    EXPECT_EQ(ip4TxtValue({}), std::nullopt);
}

// Blankness is judged without the spaces, but a name that is not blank is returned with them.
TEST(MdnsInstanceName, usesTheProductNameForABlankNameAndKeepsPaddingAsStored) {
    EXPECT_EQ(mdnsInstanceName(QStringLiteral("   ")), QStringLiteral("Vistrela"));
    EXPECT_EQ(mdnsInstanceName(QString()), QStringLiteral("Vistrela"));
    EXPECT_EQ(mdnsInstanceName(QStringLiteral(" Desk ")), QStringLiteral(" Desk "));
}

TEST(MdnsInstanceName, cutsALongNameAt63BytesOnACharacterBoundary) {
    // 30 two-byte letters and one four-byte emoji would be 64 bytes: the emoji goes whole.
    const QString name =
        QString(30, QChar(0x00E9)) + QString::fromUtf8("\xF0\x9F\x93\xB7") + QStringLiteral("x");
    // The result has 60 bytes. The x would fit into the three left over, but the cut keeps a
    // prefix and skips nothing.
    const QString cut = mdnsInstanceName(name);
    EXPECT_EQ(cut, QString(30, QChar(0x00E9)));
    EXPECT_LE(cut.toUtf8().size(), 63);
    EXPECT_EQ(mdnsInstanceName(QString(63, QLatin1Char('a'))).size(), 63);
}

} // namespace
