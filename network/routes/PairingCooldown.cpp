/*
 * Keeps, for each address, the monotonic time at which its last pairing request ended without
 * approval, and measures the next request against it. startFor writes these times and holdsBack
 * only reads them, so a refused attempt does not lengthen the wait.
 */
#include "network/routes/PairingCooldown.h"

#include "core/async/Clock.h"

PairingCooldown::PairingCooldown(const Clock& clock)
    : clock_(clock)
    , refusals_(clock, QStringLiteral("pairing requests"), QStringLiteral("Pairing")) {}

bool PairingCooldown::holdsBack(const QString& address) {
    const auto ended = endedAt_.constFind(address);
    // An end at 10,000 ms still refuses at 39,999 ms and lets the address through at 40,000 ms.
    if (ended == endedAt_.constEnd() || clock_.monotonicNow() - *ended >= cooldown)
        return false;
    refusals_.refused(address,
                      QStringLiteral("one was declined, left unanswered or dropped less than %1 s ago")
                          .arg(std::chrono::duration_cast<std::chrono::seconds>(cooldown).count()));
    return true;
}

void PairingCooldown::startFor(const QString& address) {
    const std::chrono::milliseconds now = clock_.monotonicNow();
    // Addresses whose cool-down is over are forgotten, so that many hosts do not grow the map.
    endedAt_.removeIf([now](const auto& entry) { return now - entry.value() >= cooldown; });
    endedAt_.insert(address, now);
}
