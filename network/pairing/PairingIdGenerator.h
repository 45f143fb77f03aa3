#pragma once

#include "core/async/Clock.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

// The ids under which two paired devices store each other: time-based UUIDs (version 1) as 32
// lower-case hexadecimal digits without hyphens. The node is 6 random bytes with the multicast bit set,
// so that no hardware address leaves this computer, and the clock sequence is random; both are chosen
// once per generator. Ids from one generator never repeat, even when the clock stands still or steps
// back.
class PairingIdGenerator {
public:
    explicit PairingIdGenerator(std::shared_ptr<Clock> clock);

    QString next();

private:
    std::shared_ptr<Clock> clock_;
    std::array<std::uint8_t, 6> node_{};
    std::uint16_t clockSequence_ = 0;
    // The timestamp of the last id, in 100 ns steps since the start of the Gregorian calendar.
    std::uint64_t lastTimestamp_ = 0;
};
