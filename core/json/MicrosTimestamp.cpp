#include "core/json/MicrosTimestamp.h"

#include <QRegularExpression>
#include <cstdio>
#include <ctime>

namespace {

constexpr std::int64_t microsPerSecond = 1000000;

std::int64_t floorDiv(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0)))
        --quotient;
    return quotient;
}

} // namespace

MicrosTimestamp MicrosTimestamp::fromTimePoint(std::chrono::system_clock::time_point time, bool isUtc) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch());
    return {micros.count(), isUtc};
}

std::int64_t MicrosTimestamp::millisSinceEpoch() const {
    return floorDiv(micros_, 1000);
}

QString MicrosTimestamp::toIsoText() const {
    const std::int64_t seconds = floorDiv(micros_, microsPerSecond);
    const std::int64_t fraction = micros_ - seconds * microsPerSecond;
    const std::time_t asTimeT = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (utc_)
        gmtime_r(&asTimeT, &parts);
    else
        localtime_r(&asTimeT, &parts);
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(fraction / 1000));
    QString text = QString::fromLatin1(buffer);
    if (fraction % 1000 != 0)
        text += QStringLiteral("%1").arg(static_cast<int>(fraction % 1000), 3, 10, QLatin1Char('0'));
    if (utc_)
        text += QLatin1Char('Z');
    return text;
}

std::optional<MicrosTimestamp> MicrosTimestamp::parse(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2}):(\d{2})(?:[.,](\d{1,6}))?(Z|[+-]\d{2}:?\d{2})?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    std::tm parts{};
    parts.tm_year = match.captured(1).toInt() - 1900;
    parts.tm_mon = match.captured(2).toInt() - 1;
    parts.tm_mday = match.captured(3).toInt();
    parts.tm_hour = match.captured(4).toInt();
    parts.tm_min = match.captured(5).toInt();
    parts.tm_sec = match.captured(6).toInt();
    if (parts.tm_mon > 11 || parts.tm_mday < 1 || parts.tm_mday > 31 || parts.tm_hour > 23 ||
        parts.tm_min > 59 || parts.tm_sec > 60)
        return std::nullopt;
    const QString fractionText = match.captured(7);
    const std::int64_t fraction =
        fractionText.isEmpty() ? 0 : fractionText.leftJustified(6, QLatin1Char('0')).toLongLong();
    const QString zone = match.captured(8);
    std::int64_t seconds = 0;
    if (zone.isEmpty()) {
        parts.tm_isdst = -1;
        seconds = static_cast<std::int64_t>(std::mktime(&parts));
    } else {
        seconds = static_cast<std::int64_t>(timegm(&parts));
        if (zone != QLatin1String("Z")) {
            const QString digits = QString(zone).remove(QLatin1Char(':'));
            const int offset = digits.mid(1, 2).toInt() * 3600 + digits.mid(3, 2).toInt() * 60;
            seconds -= (zone.startsWith(QLatin1Char('-')) ? -offset : offset);
        }
    }
    return MicrosTimestamp(seconds * microsPerSecond + fraction, !zone.isEmpty());
}
