#include "network/server/AddressRefusalLog.h"

namespace {

constexpr std::chrono::milliseconds logInterval{60'000};

} // namespace

AddressRefusalLog::AddressRefusalLog(const Clock& clock, QString refused, const QString& loggerName)
    : clock_(clock)
    , refused_(std::move(refused))
    , logger_(loggerName) {}

void AddressRefusalLog::refused(const QString& address, const QString& reason) {
    const std::chrono::milliseconds now = clock_.monotonicNow();
    const auto last = lastLogged_.constFind(address);
    if (last != lastLogged_.constEnd() && now - *last < logInterval)
        return;
    // Addresses that have been quiet for a minute are forgotten, so that many hosts do not grow the map.
    lastLogged_.removeIf([now](const auto& entry) { return now - entry.value() >= logInterval; });
    lastLogged_.insert(address, now);
    logger_.info(QStringLiteral("Refusing %1 from %2: %3.").arg(refused_, address, reason));
}
