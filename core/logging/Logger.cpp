/*
 * Passes a logger's messages to the shared hub, adding the name and the current time.
 */
#include "core/logging/Logger.h"

#include "core/logging/LogHub.h"
#include "core/logging/LogRecord.h"

#include <chrono>

Logger::Logger(QString name)
    : name_(std::move(name)) {}

bool Logger::isLoggable(LogLevel level) const {
    return LogHub::root().isLoggable(level);
}

void Logger::log(LogLevel level, const QString& message, const std::optional<QString>& error,
                 const std::optional<QString>& stackTrace) const {
    LogHub& hub = LogHub::root();
    // publish() does not filter, so this check is what enforces the threshold; a suppressed
    // message builds no record.
    if (!hub.isLoggable(level))
        return;
    hub.publish(LogRecord{level, message, name_, std::chrono::system_clock::now(), error, stackTrace});
}
