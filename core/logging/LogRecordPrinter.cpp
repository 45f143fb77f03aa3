/*
 * Turns a log record into text and writes it to standard output. formatLogRecord joins the local
 * time, the padded level, the logger name and the escaped message, then adds error and stack trace
 * unescaped, so these keep their own line breaks. logRecordPrinter does this formatting before it
 * takes the output lock, which covers only the write and the flush.
 */
#include "core/logging/LogRecordPrinter.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

QString formatLocalTime(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(time.time_since_epoch());
    auto seconds = duration_cast<std::chrono::seconds>(sinceEpoch);
    auto micros = sinceEpoch - seconds;
    // duration_cast cuts towards zero, so times before 1970 leave a negative rest. One microsecond
    // before the epoch gives 0 s and -1 µs, which becomes -1 s and 999999 µs.
    if (micros.count() < 0) {
        micros += std::chrono::seconds(1);
        seconds -= std::chrono::seconds(1);
    }
    const std::time_t asTimeT = static_cast<std::time_t>(seconds.count());
    std::tm local{};
    localtime_r(&asTimeT, &local);
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(micros.count() / 1000));
    QString text = QString::fromLatin1(buffer);
    const int microPart = static_cast<int>(micros.count() % 1000);
    // The milliseconds are already in the text; the last three digits need zero padding. 4005 µs
    // gives ".004" and then "005".
    if (microPart != 0)
        text += QStringLiteral("%1").arg(microPart, 3, 10, QLatin1Char('0'));
    return text;
}

} // namespace

QString escapeControlCharacters(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // Line feed, carriage return and tab need their tests before the range test below, which
        // would write them as hex. Other control characters become two hex digits, such as "\x1b";
        // a backslash stays as it is.
        if (code == u'\n')
            escaped += QStringLiteral("\\n");
        else if (code == u'\r')
            escaped += QStringLiteral("\\r");
        else if (code == u'\t')
            escaped += QStringLiteral("\\t");
        else if (code < 0x20 || (code >= 0x7f && code < 0xa0))
            escaped += QStringLiteral("\\x%1").arg(static_cast<int>(code), 2, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

QString formatLogRecord(const LogRecord& record) {
    QString line = formatLocalTime(record.time);
    line += QLatin1Char(' ');
    // Nine characters hold "[WARNING]" exactly; "[INFO]" gets three spaces in front, so the logger
    // names line up.
    line += QStringLiteral("[%1]").arg(logLevelName(record.level)).rightJustified(9, QLatin1Char(' '));
    line += QStringLiteral(" [") + record.loggerName + QStringLiteral("] ");
    line += escapeControlCharacters(record.message);
    if (record.error)
        line += QLatin1Char('\n') + *record.error;
    if (record.stackTrace)
        line += QLatin1Char('\n') + *record.stackTrace;
    return line;
}

void logRecordPrinter(const LogRecord& record) {
    static std::mutex outputMutex;
    const QByteArray text = formatLogRecord(record).toUtf8() + '\n';
    // Records arrive on several threads; the lock keeps a record with its error and stack trace in
    // one piece.
    std::lock_guard lock(outputMutex);
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fflush(stdout);
}
