#pragma once

#include "core/netlog/LogEntry.h"
#include "core/settings/SettingsState.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// The texts of the network log page and of the report it copies. They are made for problem reports, so
// they read the same in every language: times and numbers in ASCII digits, the platform's own names.

// One display as the report names it.
struct DisplayDescription {
    int id = 0;
    QString name;
    QSize size;
    // Where the display's area for windows begins, and its size; none when unknown.
    std::optional<QPoint> visiblePosition;
    std::optional<QSize> visibleSize;
    double scaleFactor = 1;

    bool operator==(const DisplayDescription&) const = default;
};

// The facts of this system the report names, in the order it names them.
using SystemInfoEntries = QList<std::pair<QString, QString>>;

// One row of the information tab and of the report: its label and its value.
struct ReportRow {
    QString label;
    QString value;

    bool operator==(const ReportRow&) const = default;
};

// "HH:mm:ss" of the entry's local time, on the 24-hour clock.
QString logTimeText(const MicrosTimestamp& timestamp);
// "[" + the time + "] " + the entry's text.
QString logLineText(const LogEntry& entry);
// Every entry's line, oldest first, joined by line feeds, with none after the last.
QString logText(const std::vector<LogEntry>& entries);

// One address per line, or "-" for none.
QString ipAddressesText(const QStringList& addresses);
// "Linux", the system's name and version, and the locale name, one per line.
QString operatingSystemText(const QString& systemName, const QString& localeName);
// The executable's path, then a space and the arguments joined by spaces when there are any.
QString commandLineText(const QString& executablePath, const QStringList& arguments);
// "{name: value, name: value}".
QString systemInfoText(const SystemInfoEntries& entries);
// One JSON object per display and line: "id", "name", "size", "visiblePosition", "visibleSize" (each
// null when unknown) and "scaleFactor".
QString displaysText(const QList<DisplayDescription>& displays);
// "{" + every setting as "name: value" in the record's order, joined by ", " + "}".
QString settingsSummaryText(const SettingsState& settings);
// Each row's label, a line feed and its value, the rows joined by an empty line.
QString systemReportText(const QList<ReportRow>& rows);
