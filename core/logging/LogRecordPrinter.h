#pragma once

#include "core/logging/LogRecord.h"

#include <QString>

// The printed form of a record: "2026-12-16 01:02:03.004005    [INFO] [Init] message", then the error
// and the stack trace on the lines after it. Control characters in the message are escaped, because
// names that peers choose reach log lines; the stored texts stay as they are.
QString formatLogRecord(const LogRecord& record);

// The listener of the root record stream: writes formatLogRecord to standard output.
void logRecordPrinter(const LogRecord& record);

QString escapeControlCharacters(const QString& text);
