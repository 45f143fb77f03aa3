#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

// A point in time with microsecond precision, in UTC or in local time, as the stored formats write it:
// "2026-12-16T01:02:03.004005Z" for UTC, the same without "Z" for local time; the microsecond digits
// only when they are not zero.
class MicrosTimestamp {
public:
    MicrosTimestamp() = default;
    MicrosTimestamp(std::int64_t microsSinceEpoch, bool isUtc)
        : micros_(microsSinceEpoch)
        , utc_(isUtc) {}

    static MicrosTimestamp fromTimePoint(std::chrono::system_clock::time_point time, bool isUtc);

    std::int64_t microsSinceEpoch() const { return micros_; }
    std::int64_t millisSinceEpoch() const;
    bool isUtc() const { return utc_; }
    MicrosTimestamp toUtc() const { return {micros_, true}; }
    MicrosTimestamp toLocal() const { return {micros_, false}; }

    QString toIsoText() const;
    // Accepts the written forms above (and a "+HH:MM" offset); none when the text is not one.
    static std::optional<MicrosTimestamp> parse(const QString& text);

    bool operator==(const MicrosTimestamp&) const = default;

private:
    std::int64_t micros_ = 0;
    bool utc_ = true;
};
