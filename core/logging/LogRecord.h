#pragma once

#include "core/logging/LogLevel.h"

#include <QString>
#include <chrono>
#include <optional>

// One message of a named logger, as the record stream hands it to its listeners.
struct LogRecord {
    LogLevel level = LogLevel::Info;
    QString message;
    QString loggerName;
    std::chrono::system_clock::time_point time;
    std::optional<QString> error;
    std::optional<QString> stackTrace;

    bool operator==(const LogRecord&) const = default;
};
