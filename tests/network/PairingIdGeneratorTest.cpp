/*
 * Checks the layout of generated ids, the timestamp packed into them and which digits change
 * between calls. The generator shares a FakeClock with the test, so time stands still until a test
 * advances it. A helper unpacks the timestamp, which lets the tests compare ids by time.
 */
#include "network/pairing/PairingIdGenerator.h"
#include "network/fakes/QtPrinters.h"
#include "support/FakeClock.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The 60-bit timestamp of a version-1 id, in 100 ns steps since 1582-10-15.
std::uint64_t timestampOf(const QString& id) {
    const std::uint64_t low = id.mid(0, 8).toULongLong(nullptr, 16);
    const std::uint64_t mid = id.mid(8, 4).toULongLong(nullptr, 16);
    // These four digits begin with the version nibble, which the mask drops: 0x1abc becomes 0xabc.
    const std::uint64_t high = id.mid(12, 4).toULongLong(nullptr, 16) & 0x0FFF;
    // The id stores its lowest bits first, so the parts are put back in reverse: 12 + 16 + 32 bits
    // make 60.
    return (high << 48) | (mid << 32) | low;
}

} // namespace

TEST(PairingIdGeneratorTest, IdsAreVersionOneUuidsWithARandomMulticastNode) {
    auto clock = std::make_shared<FakeClock>();
    PairingIdGenerator generator(clock);
    const QString id = generator.next();

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(id).hasMatch())
        << id.toStdString();
    EXPECT_EQ(id.at(12), QLatin1Char('1')) << "version nibble";
    EXPECT_TRUE(QStringLiteral("89ab").contains(id.at(16))) << "RFC 4122 variant";
    const int firstNodeByte = id.mid(20, 2).toInt(nullptr, 16);
    EXPECT_EQ(firstNodeByte & 0x01, 1) << "the multicast bit marks the node as not a hardware address";

    // 1,800,000,000 s after 1970 in 100 ns steps, plus the offset of the Gregorian start.
    EXPECT_EQ(timestampOf(id), 0x01B21DD213814000ULL + 1'800'000'000ULL * 10'000'000ULL);
}

TEST(PairingIdGeneratorTest, IdsNeverRepeatWhileTheClockStandsStill) {
    auto clock = std::make_shared<FakeClock>();
    PairingIdGenerator generator(clock);
    QSet<QString> ids;
    std::uint64_t previous = 0;
    for (int i = 0; i < 1000; ++i) {
        const QString id = generator.next();
        // With a standing clock, the growth has to come from the generator itself.
        EXPECT_GT(timestampOf(id), previous);
        previous = timestampOf(id);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 1000);
}

TEST(PairingIdGeneratorTest, NodeAndClockSequenceStayForTheGeneratorsLife) {
    auto clock = std::make_shared<FakeClock>();
    PairingIdGenerator generator(clock);
    const QString first = generator.next();
    clock->advance(5s);
    const QString second = generator.next();
    // Digits 16 to 31 hold the clock sequence and node, digits 0 to 15 the timestamp and version.
    // Five seconds add 50,000,000 steps, so only the first half differs.
    EXPECT_EQ(first.mid(16), second.mid(16));
    EXPECT_NE(first.left(16), second.left(16));
}
