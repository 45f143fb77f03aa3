#pragma once

#include "core/async/Clock.h"
#include "core/logging/Logger.h"

#include <QHash>
#include <QString>
#include <chrono>

// Logs that connections from a remote address were refused, once per address and minute: a host that
// keeps opening connections must not fill the log, nor cost a line per connection.
class AddressRefusalLog {
public:
    explicit AddressRefusalLog(const Clock& clock);

    void refused(const QString& address, const QString& reason);

private:
    const Clock& clock_;
    Logger logger_{QStringLiteral("Server")};
    QHash<QString, std::chrono::milliseconds> lastLogged_;
};
