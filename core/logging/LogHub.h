#pragma once

#include "core/logging/LogRecord.h"

#include <QString>
#include <functional>
#include <map>
#include <mutex>

// The root of every logger: holds the threshold and the record stream. Thread-safe, because the
// rendition workers log from the thread pool.
class LogHub {
public:
    using Listener = std::function<void(const LogRecord&)>;

    static LogHub& root();

    void setLevel(LogLevel level);
    LogLevel level() const;
    bool isLoggable(LogLevel level) const;

    // Returns a handle for unlisten(); listeners run on the thread that logged.
    int listen(Listener listener);
    void unlisten(int handle);

    void publish(const LogRecord& record);

private:
    mutable std::mutex mutex_;
    LogLevel level_ = LogLevel::Info;
    std::map<int, Listener> listeners_;
    int nextHandle_ = 1;
};
