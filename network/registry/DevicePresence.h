#pragma once

#include <chrono>
#include <optional>

// What the registry knows of one certificate fingerprint's signs of life, as instants of the monotonic
// clock: a wall-clock step must neither prune every device at once nor keep one forever. The passive
// signs (announcement, DNS-SD) cost no connection.
struct DevicePresence {
    using Instant = std::chrono::milliseconds;

    std::optional<Instant> lastTcpContact;
    std::optional<Instant> lastUdpPresence;
    std::optional<Instant> lastMdnsPresence;
    std::optional<Instant> lastHeartbeatCheck;
    int failedHeartbeats = 0;

    bool operator==(const DevicePresence&) const = default;

    // The later of the two passive signs; none when neither came.
    std::optional<Instant> latestPassivePresence() const;
};

// The later of two instants; an absent one loses against a present one.
std::optional<DevicePresence::Instant> laterOf(std::optional<DevicePresence::Instant> a,
                                               std::optional<DevicePresence::Instant> b);
