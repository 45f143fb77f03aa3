#pragma once

#include "core/json/MicrosTimestamp.h"

#include <QHashFunctions>
#include <QString>

// One line of the in-app network log: when it was added (local time) and its text, stored unchanged.
struct LogEntry {
    MicrosTimestamp timestamp;
    QString log;

    bool operator==(const LogEntry&) const = default;

    LogEntry withTimestamp(MicrosTimestamp value) const {
        LogEntry copy = *this;
        copy.timestamp = value;
        return copy;
    }
    LogEntry withLog(QString value) const {
        LogEntry copy = *this;
        copy.log = std::move(value);
        return copy;
    }

    QString toString() const;
};

size_t qHash(const LogEntry& entry, size_t seed = 0) noexcept;
