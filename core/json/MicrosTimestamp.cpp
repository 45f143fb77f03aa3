/*
 * Converts between microseconds since the epoch and ISO 8601 text, in UTC or local time.
 * toIsoText() splits the count into seconds and a fraction and lets the C library work out the
 * date. parse() reads the text field by field, builds a wall time from it and turns that into an
 * instant, using the offset in the text or, without one, the local zone through localToUtc().
 */
#include "core/json/MicrosTimestamp.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr std::int64_t microsPerSecond = 1000000;

// Division that rounds down, where C++ rounds towards zero. It matters before 1970: -1 microsecond
// divided by 1000000 gives 0 in C++, but belongs to second -1.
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
    // Because the seconds were rounded down, this lies between 0 and 999999 for negative counts
    // too: -1 microsecond is second -1 with a fraction of 999999.
    const std::int64_t fraction = micros_ - seconds * microsPerSecond;
    const std::time_t asTimeT = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (utc_)
        gmtime_r(&asTimeT, &parts);
    else
        localtime_r(&asTimeT, &parts);
    char buffer[80];
    int length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d",
                               parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                               parts.tm_min, parts.tm_sec, static_cast<int>(fraction / 1000));
    // The last three digits appear only when they are not all zero: 1500000 microseconds end in
    // "01.500", 1500250 in "01.500250".
    if (fraction % 1000 != 0)
        length += std::snprintf(buffer + length, sizeof buffer - static_cast<size_t>(length), "%03d",
                                static_cast<int>(fraction % 1000));
    // The letter overwrites the terminating null, which is why the length is passed on below.
    if (utc_)
        buffer[length++] = 'Z';
    return QString::fromLatin1(buffer, length);
}

namespace {

// Reads `count` decimal digits at `at`, moving past them; -1 when they are not all digits.
int digits(QStringView text, qsizetype& at, int count) {
    // On failure the position stays where it was; it moves only after all the digits were read.
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (int index = 0; index < count; ++index) {
        const char16_t c = text[at + index].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    at += count;
    return value;
}

std::int64_t utcOffsetAt(std::int64_t seconds) {
    const std::time_t asTimeT = static_cast<std::time_t>(seconds);
    std::tm parts{};
    localtime_r(&asTimeT, &parts);
    // Seconds east of UTC, so an instant is the wall time minus this value.
    return parts.tm_gmtoff;
}

// The instant that the local wall time `wall` (its fields read as if they were UTC) names. The zone's
// offsets a day before and after cover any one change of the offset: a wall time that exists once
// gets its instant, one that exists twice its earlier instant, one skipped by a change the instant the
// earlier offset gives. localtime_r reads the zone once per process, unlike mktime, which looks the zone
// file up again on every call.
std::int64_t localToUtc(std::int64_t wall) {
    const std::int64_t before = utcOffsetAt(wall - 86'400);
    const std::int64_t after = utcOffsetAt(wall + 86'400);
    const std::int64_t first = wall - before;
    if (utcOffsetAt(first) == before)
        return first;
    const std::int64_t second = wall - after;
    // For a skipped time neither guess holds. If clocks go from +1 h to +2 h at 02:00, the wall
    // time 02:30 gives 01:30 UTC first, where +2 h already applies, then 00:30 UTC, where +1 h
    // still does. The first is returned and reads as 03:30 on the local clock.
    return utcOffsetAt(second) == after ? second : first;
}

} // namespace

std::optional<MicrosTimestamp> MicrosTimestamp::parse(const QString& text) {
    const QStringView view(text);
    qsizetype at = 0;
    // Moves on only when the character matches, so alternatives can be tried one after the other
    // with "||".
    const auto expect = [&](char16_t c) {
        if (at >= view.size() || view[at].unicode() != c)
            return false;
        ++at;
        return true;
    };
    std::tm parts{};
    const int year = digits(view, at, 4);
    if (year < 0 || !expect(u'-'))
        return std::nullopt;
    const int month = digits(view, at, 2);
    if (month < 0 || !expect(u'-'))
        return std::nullopt;
    const int day = digits(view, at, 2);
    if (day < 0 || !(expect(u'T') || expect(u' ')))
        return std::nullopt;
    const int hour = digits(view, at, 2);
    if (hour < 0 || !expect(u':'))
        return std::nullopt;
    const int minute = digits(view, at, 2);
    if (minute < 0 || !expect(u':'))
        return std::nullopt;
    const int second = digits(view, at, 2);
    // Second 60 is let through for leap seconds; timegm() below carries it into the next minute.
    if (second < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 60)
        return std::nullopt;
    std::int64_t fraction = 0;
    if (expect(u'.') || expect(u',')) {
        int count = 0;
        // At most six digits are read. A seventh stays unread and makes the text fail at the check
        // for leftover characters.
        while (at < view.size() && count < 6 && view[at] >= u'0' && view[at] <= u'9') {
            fraction = fraction * 10 + (view[at].unicode() - u'0');
            ++at;
            ++count;
        }
        if (count == 0)
            return std::nullopt;
        // Scales the digits to microseconds: ".5" is read as 5 after one digit and multiplied by
        // ten five times, giving 500000.
        for (; count < 6; ++count)
            fraction *= 10;
    }
    bool hasZone = false;
    std::int64_t offset = 0;
    if (expect(u'Z')) {
        hasZone = true;
    } else if (at < view.size() && (view[at] == u'+' || view[at] == u'-')) {
        const bool negative = view[at] == u'-';
        ++at;
        const int offsetHours = digits(view, at, 2);
        // The result is ignored because the colon is optional: "+05:30" and "+0530" read the same.
        expect(u':');
        const int offsetMinutes = digits(view, at, 2);
        if (offsetHours < 0 || offsetMinutes < 0)
            return std::nullopt;
        hasZone = true;
        // "+05:30" gives 19800 seconds. The offset is subtracted below, so 12:00 at +05:30 becomes
        // 06:30 UTC.
        offset = (offsetHours * 3600 + offsetMinutes * 60) * (negative ? -1 : 1);
    }
    if (at != view.size())
        return std::nullopt;
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // timegm() reads the fields as UTC whatever the process's zone is, which is the form
    // localToUtc() expects.
    const std::int64_t wall = static_cast<std::int64_t>(timegm(&parts));
    const std::int64_t seconds = hasZone ? wall - offset : localToUtc(wall);
    // The zone flag becomes the UTC flag: a text with an offset keeps its instant but is
    // afterwards written in UTC with "Z", while one without a zone stays local.
    return MicrosTimestamp(seconds * microsPerSecond + fraction, hasZone);
}
