/*
 * Picks the later of two instants that may each be absent; latestPassivePresence applies it to the
 * two passive signs, leaving TCP contact out.
 */
#include "network/registry/DevicePresence.h"

#include <algorithm>

std::optional<DevicePresence::Instant> DevicePresence::latestPassivePresence() const {
    return laterOf(lastUdpPresence, lastMdnsPresence);
}

std::optional<DevicePresence::Instant> laterOf(std::optional<DevicePresence::Instant> a,
                                               std::optional<DevicePresence::Instant> b) {
    if (!a)
        return b;
    if (!b)
        return a;
    return std::max(*a, *b);
}
