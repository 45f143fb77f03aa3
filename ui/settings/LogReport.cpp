/*
 * Formats log entries, system facts, displays and settings as plain text. The small functions each
 * make one value, with "-", "{}" or an empty text where there is nothing to list. logText joins
 * whole log lines, and systemReportText puts the finished values under their labels.
 */
#include "ui/settings/LogReport.h"

#include <QDateTime>
#include <QLocale>
#include <nlohmann/json.hpp>

namespace {

// The ordered JSON type keeps keys as inserted; the default one would sort "height" before
// "width".
nlohmann::ordered_json sizeJson(QSize size) {
    return {{"width", size.width()}, {"height", size.height()}};
}

nlohmann::ordered_json displayJson(const DisplayDescription& display) {
    nlohmann::ordered_json json;
    json["id"] = display.id;
    json["name"] = display.name.toStdString();
    json["size"] = sizeJson(display.size);
    // An unknown position is written as null, so the key is present for every display; a known one
    // reads like {"dx":0,"dy":27}.
    json["visiblePosition"] = display.visiblePosition
                                  ? nlohmann::ordered_json{{"dx", display.visiblePosition->x()},
                                                           {"dy", display.visiblePosition->y()}}
                                  : nlohmann::ordered_json(nullptr);
    json["visibleSize"] =
        display.visibleSize ? sizeJson(*display.visibleSize) : nlohmann::ordered_json(nullptr);
    json["scaleFactor"] = display.scaleFactor;
    return json;
}

} // namespace

// A UTC stamp is shown in UTC and any other in the computer's own zone. Date and milliseconds are
// left out: 3661000 ms in UTC gives "01:01:01".
QString logTimeText(const MicrosTimestamp& timestamp) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(timestamp.millisSinceEpoch(),
                                                           timestamp.isUtc() ? Qt::UTC : Qt::LocalTime);
    // The C locale: the same digits and separators in every language.
    return QLocale::c().toString(local.time(), QStringLiteral("HH:mm:ss"));
}

// The prefix is built the same way as the list model's time role, so a copied line reads like the
// shown one.
QString logLineText(const LogEntry& entry) {
    return QLatin1Char('[') + logTimeText(entry.timestamp) + QStringLiteral("] ") + entry.log;
}

QString logText(const std::vector<LogEntry>& entries) {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(entries.size()));
    for (const LogEntry& entry : entries)
        lines.append(logLineText(entry));
    return lines.join(QLatin1Char('\n'));
}

QString ipAddressesText(const QStringList& addresses) {
    return addresses.isEmpty() ? QStringLiteral("-") : addresses.join(QLatin1Char('\n'));
}

QString operatingSystemText(const QString& systemName, const QString& localeName) {
    return QStringLiteral("Linux\n") + systemName + QLatin1Char('\n') + localeName;
}

// Arguments go in as they are, without quotes: "/opt/app" with "--dir" and "a b" gives "/opt/app
// --dir a b".
QString commandLineText(const QString& executablePath, const QStringList& arguments) {
    if (arguments.isEmpty())
        return executablePath;
    return executablePath + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
}

QString systemInfoText(const SystemInfoEntries& entries) {
    QStringList pairs;
    for (const auto& [name, value] : entries)
        pairs.append(name + QStringLiteral(": ") + value);
    return QLatin1Char('{') + pairs.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// dump() without an indent writes no line breaks and escapes those inside a name, so each display
// stays on one line.
QString displaysText(const QList<DisplayDescription>& displays) {
    QStringList lines;
    for (const DisplayDescription& display : displays)
        lines.append(QString::fromStdString(displayJson(display).dump()));
    return lines.join(QLatin1Char('\n'));
}

QString settingsSummaryText(const SettingsState& settings) {
    return QLatin1Char('{') + settings.fieldTexts().join(QStringLiteral(", ")) + QLatin1Char('}');
}

// Rows (A, 1) and (B, 2) give "A", "1", an empty line, "B", "2". A value of several lines simply
// continues under its label.
QString systemReportText(const QList<ReportRow>& rows) {
    QStringList parts;
    for (const ReportRow& row : rows)
        parts.append(row.label + QLatin1Char('\n') + row.value);
    return parts.join(QStringLiteral("\n\n"));
}
