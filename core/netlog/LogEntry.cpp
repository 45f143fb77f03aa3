/*
 * Gives a log entry its text form and a hash over the fields that equality compares, so equal
 * entries hash alike.
 */
#include "core/netlog/LogEntry.h"

QString LogEntry::toString() const {
    return QStringLiteral("LogEntry(timestamp: %1, log: %2)").arg(timestamp.toIsoText(), log);
}

size_t qHash(const LogEntry& entry, size_t seed) noexcept {
    return qHashMulti(seed, entry.timestamp.microsSinceEpoch(), entry.timestamp.isUtc(), entry.log);
}
