/*
 * Maps the log levels to their printed names.
 */
#include "core/logging/LogLevel.h"

#include "core/naming/NameTable.h"

namespace {

constexpr NameTable<LogLevel, 10> logLevelNames{{
    {LogLevel::All, "ALL"},
    {LogLevel::Finest, "FINEST"},
    {LogLevel::Finer, "FINER"},
    {LogLevel::Fine, "FINE"},
    {LogLevel::Config, "CONFIG"},
    {LogLevel::Info, "INFO"},
    {LogLevel::Warning, "WARNING"},
    {LogLevel::Severe, "SEVERE"},
    {LogLevel::Shout, "SHOUT"},
    {LogLevel::Off, "OFF"},
}};

} // namespace

QString logLevelName(LogLevel level) {
    // A level outside the table prints as its number, so a value of 850 gives "850" instead of an
    // empty text.
    return nameOf(logLevelNames, level).value_or(QString::number(static_cast<int>(level)));
}
