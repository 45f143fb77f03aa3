/*
 * Keeps the shared threshold and the listeners behind one mutex and hands each published record to
 * the listeners. publish() does not test the threshold; callers ask isLoggable() first.
 */
#include "core/logging/LogHub.h"

#include <vector>

LogHub& LogHub::root() {
    static LogHub hub;
    return hub;
}

void LogHub::setLevel(LogLevel level) {
    std::lock_guard lock(mutex_);
    level_ = level;
}

LogLevel LogHub::level() const {
    std::lock_guard lock(mutex_);
    return level_;
}

bool LogHub::isLoggable(LogLevel level) const {
    std::lock_guard lock(mutex_);
    // The first test lets Off block even a record that is itself logged at level Off.
    return level_ != LogLevel::Off && static_cast<int>(level) >= static_cast<int>(level_);
}

int LogHub::listen(Listener listener) {
    std::lock_guard lock(mutex_);
    // Handles only count up, so an old handle does not remove a later listener.
    const int handle = nextHandle_++;
    listeners_.emplace(handle, std::move(listener));
    return handle;
}

void LogHub::unlisten(int handle) {
    std::lock_guard lock(mutex_);
    listeners_.erase(handle);
}

// Works on a copy of the list, so a listener removed meanwhile on another thread may still receive
// this record.
void LogHub::publish(const LogRecord& record) {
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(mutex_);
        listeners.reserve(listeners_.size());
        for (const auto& [handle, listener] : listeners_)
            listeners.push_back(listener);
    }
    // Called outside the lock so that a listener may log or unlisten.
    for (const auto& listener : listeners)
        listener(record);
}
