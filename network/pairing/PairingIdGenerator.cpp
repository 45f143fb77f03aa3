/*
 * Builds ids from a timestamp, a clock sequence and a node, written as zero-padded hexadecimal
 * fields. The constructor draws the random parts once; next() then varies only the timestamp,
 * which must rise on each call to keep the ids apart. With the clock at the Unix epoch, the first
 * id begins 138140001dd211b2.
 */
#include "network/pairing/PairingIdGenerator.h"

#include <QRandomGenerator>
#include <algorithm>
#include <chrono>

namespace {

// 100 ns steps from 1582-10-15 00:00 UTC, where UUID time begins, to 1970-01-01 00:00 UTC.
constexpr std::uint64_t gregorianToUnixSteps = 0x01B21DD213814000ULL;

QString hex(std::uint64_t value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}

} // namespace

PairingIdGenerator::PairingIdGenerator(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)) {
    QRandomGenerator* random = QRandomGenerator::system();
    for (std::uint8_t& byte : node_)
        byte = static_cast<std::uint8_t>(random->bounded(256));
    node_[0] |= 0x01;
    clockSequence_ = static_cast<std::uint16_t>(random->bounded(0x4000));
}

QString PairingIdGenerator::next() {
    const auto sinceEpoch = clock_->wallNow().time_since_epoch();
    const auto steps =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(sinceEpoch)
            .count();
    // A reading before 1970 counts as 0, so a negative value never reaches the unsigned cast.
    std::uint64_t timestamp =
        gregorianToUnixSteps + static_cast<std::uint64_t>(std::max<std::int64_t>(steps, 0));
    // When the clock stands still or steps back, the last timestamp plus one is used: after 500, a
    // reading of 480 gives 501.
    if (timestamp <= lastTimestamp_)
        timestamp = lastTimestamp_ + 1;
    lastTimestamp_ = timestamp;

    const std::uint64_t timeLow = timestamp & 0xFFFFFFFFULL;
    const std::uint64_t timeMid = (timestamp >> 32) & 0xFFFFULL;
    // The top four bits hold the version, which leaves 12 bits of time; the next field gets the
    // variant bits 10 and so runs from 8000 to bfff.
    const std::uint64_t timeHighAndVersion = ((timestamp >> 48) & 0x0FFFULL) | 0x1000ULL;
    const std::uint64_t clockSequenceAndVariant = (clockSequence_ & 0x3FFFULL) | 0x8000ULL;
    std::uint64_t node = 0;
    for (std::uint8_t byte : node_)
        node = (node << 8) | byte;
    return hex(timeLow, 8) + hex(timeMid, 4) + hex(timeHighAndVersion, 4) + hex(clockSequenceAndVariant, 4) +
           hex(node, 12);
}
