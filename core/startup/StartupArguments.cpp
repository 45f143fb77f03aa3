/*
 * Reads start-up choices from whole, case-sensitive arguments: "-v" gives All, while "-V" or
 * "-verbose" leaves Info.
 */
#include "core/startup/StartupArguments.h"

LogLevel logThresholdFor(const QStringList& arguments) {
    const bool verbose =
        arguments.contains(QStringLiteral("-v")) || arguments.contains(QStringLiteral("--verbose"));
    return verbose ? LogLevel::All : LogLevel::Info;
}

bool isStartedAtLogin(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("/startup")) || arguments.contains(QStringLiteral("-startup"));
}
