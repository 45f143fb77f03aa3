/*
 * Subscribes to the root log hub on construction and unsubscribes on destruction, so its lifetime
 * bounds what is recorded.
 */
#pragma once

#include "core/logging/LogHub.h"

#include <QList>

// Collects every record logged while it exists.
class LogCapture {
public:
    LogCapture()
        : handle_(LogHub::root().listen([this](const LogRecord& record) { records_.append(record); })) {}
    ~LogCapture() { LogHub::root().unlisten(handle_); }

    // The listener holds `this`, so a copy would not receive records and would unlisten the same
    // handle a second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QList<LogRecord>& records() const { return records_; }

    // Both texts must match exactly; the result is 0 when nothing did.
    qsizetype count(const QString& loggerName, const QString& message) const {
        return std::count_if(records_.begin(), records_.end(), [&](const LogRecord& record) {
            return record.loggerName == loggerName && record.message == message;
        });
    }

private:
    QList<LogRecord> records_;
    int handle_;
};
