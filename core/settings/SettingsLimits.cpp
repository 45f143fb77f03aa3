/*
 * Narrows 64-bit numbers to the ints that settings hold. Ranges are checked before the cast, so
 * 4294967297 cannot wrap round to port 1.
 */
#include "core/settings/SettingsLimits.h"

#include "core/settings/SettingsDefaults.h"

#include <algorithm>
#include <limits>

int limitPort(qint64 port) {
    // A port out of range is replaced, not clamped: 70000 gives 41287, not 65535.
    return port >= minPort && port <= maxPort ? static_cast<int>(port) : defaultServerPort;
}

std::optional<int> limitMulticastPort(std::optional<qint64> port) {
    if (!port || *port < minPort || *port > maxPort)
        return std::nullopt;
    return static_cast<int>(*port);
}

int clampSlideshowInterval(qint64 seconds) {
    return static_cast<int>(std::clamp<qint64>(seconds, minSlideshowInterval, maxSlideshowInterval));
}

int clampRecentMaxEntries(qint64 count) {
    return static_cast<int>(std::clamp<qint64>(count, minRecentMaxEntries, maxRecentMaxEntries));
}

int saturateToInt(qint64 value) {
    return static_cast<int>(
        std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int hiddenDeviceTypeBits(const QList<DeviceType>& types) {
    int bits = 0;
    // Indexes 0 and 6 give 1 | 64 = 65; duplicates change nothing, and an empty list gives 0.
    for (DeviceType type : types)
        bits |= 1 << static_cast<int>(type);
    return bits;
}
