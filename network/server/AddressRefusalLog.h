#pragma once

#include "core/async/Clock.h"
#include "core/logging/Logger.h"

#include <QHash>
#include <QString>
#include <chrono>

// Logs that requests of one kind from a remote address were refused, once per address and minute: a
// host that keeps asking must not fill the log, nor cost a line per attempt.
class AddressRefusalLog {
public:
    // `refused` names what is refused ("connections"), `loggerName` the logger that tells it.
    explicit AddressRefusalLog(const Clock& clock, QString refused = QStringLiteral("connections"),
                               const QString& loggerName = QStringLiteral("Server"));

    void refused(const QString& address, const QString& reason);

private:
    const Clock& clock_;
    QString refused_;
    Logger logger_;
    QHash<QString, std::chrono::milliseconds> lastLogged_;
};
