#include "core/netlog/NetworkLogNotifier.h"

#include "core/logging/PeerTextForLog.h"

NetworkLogNotifier::NetworkLogNotifier(std::shared_ptr<Clock> clock, QObject* parent)
    : StateNotifier(std::make_shared<const std::vector<LogEntry>>(), parent)
    , clock_(std::move(clock)) {}

void NetworkLogNotifier::addLog(const QString& text) {
    // Lines name what peers sent (aliases, service names, their errors), at any length.
    logger_.info(peerTextForLog(text, peerLineLogChars));
    const std::vector<LogEntry>& current = entries();
    // Copy at most the newest maxEntries - 1 lines, so the list never grows past the bound.
    const std::size_t kept = std::min(current.size(), maxEntries - 1);
    auto next = std::make_shared<std::vector<LogEntry>>();
    next->reserve(kept + 1);
    next->insert(next->end(), current.end() - static_cast<std::ptrdiff_t>(kept), current.end());
    next->push_back(LogEntry{MicrosTimestamp::fromTimePoint(clock_->wallNow(), false), text});
    setState(std::move(next));
}

void NetworkLogNotifier::clear() {
    setState(std::make_shared<const std::vector<LogEntry>>());
}
