/*
 * Offers one method per severity on a named logger. Each of them forwards to log(), which checks
 * the threshold of the shared hub and publishes the record there. A logger holds nothing but its
 * name, so a level change in the hub affects all loggers at once.
 */
#pragma once

#include "core/logging/LogLevel.h"

#include <QString>
#include <optional>

// A named logger ("Init", "Server", "Network", ...). Cheap to create; every record goes to LogHub::root().
class Logger {
public:
    explicit Logger(QString name);

    const QString& name() const { return name_; }
    // Lets a caller skip the work of building a costly message: arguments of the log methods are
    // evaluated before log() checks the level.
    bool isLoggable(LogLevel level) const;

    void log(LogLevel level, const QString& message, const std::optional<QString>& error = std::nullopt,
             const std::optional<QString>& stackTrace = std::nullopt) const;

    void finest(const QString& message) const { log(LogLevel::Finest, message); }
    void finer(const QString& message) const { log(LogLevel::Finer, message); }
    void fine(const QString& message) const { log(LogLevel::Fine, message); }
    void config(const QString& message) const { log(LogLevel::Config, message); }
    void info(const QString& message) const { log(LogLevel::Info, message); }
    void warning(const QString& message, const std::optional<QString>& error = std::nullopt,
                 const std::optional<QString>& stackTrace = std::nullopt) const {
        log(LogLevel::Warning, message, error, stackTrace);
    }
    void severe(const QString& message, const std::optional<QString>& error = std::nullopt,
                const std::optional<QString>& stackTrace = std::nullopt) const {
        log(LogLevel::Severe, message, error, stackTrace);
    }
    // Takes no stack trace; a caller that has one uses log() with LogLevel::Shout.
    void shout(const QString& message, const std::optional<QString>& error = std::nullopt) const {
        log(LogLevel::Shout, message, error);
    }

private:
    QString name_;
};
