#include "core/logging/LogLevel.h"

QString logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::All:
        return QStringLiteral("ALL");
    case LogLevel::Finest:
        return QStringLiteral("FINEST");
    case LogLevel::Finer:
        return QStringLiteral("FINER");
    case LogLevel::Fine:
        return QStringLiteral("FINE");
    case LogLevel::Config:
        return QStringLiteral("CONFIG");
    case LogLevel::Info:
        return QStringLiteral("INFO");
    case LogLevel::Warning:
        return QStringLiteral("WARNING");
    case LogLevel::Severe:
        return QStringLiteral("SEVERE");
    case LogLevel::Shout:
        return QStringLiteral("SHOUT");
    case LogLevel::Off:
        return QStringLiteral("OFF");
    }
    return QString::number(static_cast<int>(level));
}
