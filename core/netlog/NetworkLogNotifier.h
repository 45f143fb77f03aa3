#pragma once

#include "core/async/Clock.h"
#include "core/logging/Logger.h"
#include "core/netlog/LogEntry.h"
#include "core/state/StateNotifier.h"

#include <memory>
#include <vector>

// A published list is shared with every reader and never modified; each change publishes a new one.
using NetworkLogEntries = std::shared_ptr<const std::vector<LogEntry>>;

// The short, user-visible history of what discovery, the server and the sessions did, oldest first.
// Every line also goes to the ordinary log on "Network", as one line cut to a bound there; the entries
// keep their text whole. Callers put their own prefix ("[TCP] ", ...) in front of the text.
class NetworkLogNotifier : public StateNotifier<NetworkLogEntries> {
    Q_OBJECT
public:
    static constexpr std::size_t maxEntries = 300;

    explicit NetworkLogNotifier(std::shared_ptr<Clock> clock, QObject* parent = nullptr);

    const std::vector<LogEntry>& entries() const { return *state(); }

    void addLog(const QString& text);
    void clear();

private:
    std::shared_ptr<Clock> clock_;
    Logger logger_{QStringLiteral("Network")};
};
