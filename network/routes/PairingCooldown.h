#pragma once

#include "network/server/AddressRefusalLog.h"

#include <QHash>
#include <QString>
#include <chrono>

class Clock;

// The remote addresses whose last pairing request ended without an approval: declined, left unanswered
// or dropped by the requester. Their next request within the cool-down is turned away before it opens
// anything, so that no host on the network can bring the window forward with a new pairing page every
// second. Each address is told in the log once a minute at most.
class PairingCooldown {
public:
    // How long after such an end the same address is turned away.
    static constexpr std::chrono::milliseconds cooldown{30'000};

    explicit PairingCooldown(const Clock& clock);

    // Whether a request from `address` is to be turned away now; logs the refusal.
    bool holdsBack(const QString& address);
    // A request from `address` ended without an approval: the cool-down starts now.
    void startFor(const QString& address);

private:
    const Clock& clock_;
    QHash<QString, std::chrono::milliseconds> endedAt_;
    AddressRefusalLog refusals_;
};
