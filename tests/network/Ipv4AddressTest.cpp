/*
 * Checks the conversion between dotted IPv4 text and 32-bit numbers, and the range, subnet and
 * host helpers beside it. A table drives parseIpRange, where a row holds either the two expected
 * ends or nullptr for a refusal; the other tests call the helpers directly. Bad text is refused in
 * two ways: parseIpRange gives an empty optional and isUsableHostAddress gives false, while
 * ipToInt and distinctSubnets throw std::invalid_argument.
 */
#include "network/discovery/Ipv4Address.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct RangeCase {
    const char* text;
    const char* start; // nullptr: refused
    const char* end;
};

class IpRangeTable : public ::testing::TestWithParam<RangeCase> {};

TEST_P(IpRangeTable, parsesOnlyWellFormedBoundedRanges) {
    const RangeCase& c = GetParam();
    const auto range = parseIpRange(QString::fromUtf8(c.text));
    if (!c.start) {
        // The streamed text is evaluated only when the expectation fails, which is when range
        // holds a value, so range->first is not read from an empty optional.
        EXPECT_FALSE(range.has_value()) << intToIp(range->first).toStdString();
        return;
    }
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(intToIp(range->first).toStdString(), c.start);
    EXPECT_EQ(intToIp(range->second).toStdString(), c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, IpRangeTable,
    ::testing::Values(
        RangeCase{"192.168.1.20-60", "192.168.1.20", "192.168.1.60"},
        RangeCase{"192.168.1.20-192.168.1.60", "192.168.1.20", "192.168.1.60"},
        RangeCase{" 192.168.1.20 - 30 ", "192.168.1.20", "192.168.1.30"},
        RangeCase{"10.0.0.0-10.0.255.255", "10.0.0.0", "10.0.255.255"},
        RangeCase{"192.168.1.20", nullptr, nullptr}, RangeCase{"192.168.1-20", nullptr, nullptr},
        RangeCase{"192.168.1.50-20", nullptr, nullptr}, RangeCase{"a.b.c.d-5", nullptr, nullptr},
        RangeCase{"192.168.1.20-300", nullptr, nullptr}, RangeCase{"192.168.1.20-256", nullptr, nullptr},
        RangeCase{"192.168.256.1-5", nullptr, nullptr}, RangeCase{"10.0.0.0-10.1.0.0", nullptr, nullptr},
        RangeCase{"1.0.0.0-255.255.255.255", nullptr, nullptr}, RangeCase{"1.2.3.4-5-6", nullptr, nullptr},
        RangeCase{"", nullptr, nullptr}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Ipv4Address, convertsBothWaysAndRejectsMalformedText) {
    // The first octet is the most significant byte: 192 is C0, 168 is A8, then 01 and 07.
    EXPECT_EQ(ipToInt(QStringLiteral("192.168.1.7")), 0xC0A80107u);
    EXPECT_EQ(intToIp(0xC0A80107u), QStringLiteral("192.168.1.7"));
    EXPECT_EQ(intToIp(0xFFFFFFFFu), QStringLiteral("255.255.255.255"));
    EXPECT_THROW(ipToInt(QStringLiteral("192.168.1")), std::invalid_argument);
    EXPECT_THROW(ipToInt(QStringLiteral("192.168.x.1")), std::invalid_argument);
    EXPECT_THROW(ipToInt(QStringLiteral("192.168.-1.1")), std::invalid_argument);
}

TEST(Ipv4Address, distinctSubnetsKeepsTheFirstAddressOfEachSlash24) {
    EXPECT_EQ(distinctSubnets(
                  {QStringLiteral("192.168.1.7"), QStringLiteral("10.0.0.3"), QStringLiteral("192.168.1.9")}),
              (QStringList{QStringLiteral("192.168.1.7"), QStringLiteral("10.0.0.3")}));
    EXPECT_THROW(distinctSubnets({QStringLiteral("nope")}), std::invalid_argument);
}

TEST(Ipv4Address, usableHostsExcludeNetworkBroadcastAndMalformedAddresses) {
    EXPECT_TRUE(isUsableHostAddress(QStringLiteral("10.0.0.1")));
    EXPECT_FALSE(isUsableHostAddress(QStringLiteral("10.0.0.0")));
    EXPECT_FALSE(isUsableHostAddress(QStringLiteral("10.0.0.255")));
    EXPECT_FALSE(isUsableHostAddress(QStringLiteral("localhost")));
}

} // namespace
