#pragma once

#include "core/json/MicrosTimestamp.h"
#include "core/platform/DeviceType.h"
#include "gallery/library/JsonTextReader.h"
#include "gallery/library/JsonTextWriter.h"

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>

// A device a recent album was shown on.
struct RecentAlbumTarget {
    // Absent for this computer itself.
    std::optional<QString> fingerprint;
    // The device's name as shown.
    QString alias;
    DeviceType deviceType = DeviceType::Unknown;
    MicrosTimestamp lastUsedAt;
    std::int64_t useCount = 1;

    bool operator==(const RecentAlbumTarget&) const = default;

    // Another use of the same device; the fingerprint stays.
    RecentAlbumTarget withUse(std::int64_t newUseCount, QString newAlias, DeviceType newDeviceType,
                              MicrosTimestamp newLastUsedAt) const;
    RecentAlbumTarget withUseCount(std::int64_t newUseCount) const;

    // Use counts added without overflow: a count read from a file may be any number.
    static std::int64_t addUseCounts(std::int64_t a, std::int64_t b);

    // Keys in the order fingerprint (left out when absent), alias, deviceType (its index), lastUsedAt,
    // useCount.
    void write(JsonTextWriter& out) const;
    // The device-type index is clamped to the known types; throws JsonFormatError for a missing alias,
    // type, time or count, or a time that does not parse.
    static RecentAlbumTarget read(JsonTextReader& in);
};

// Its members may be moved in memory as they are, so lists of it grow and shift by plain copies.
Q_DECLARE_TYPEINFO(RecentAlbumTarget, Q_RELOCATABLE_TYPE);
