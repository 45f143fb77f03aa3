#pragma once

#include "core/platform/DeviceType.h"

#include <QString>
#include <optional>

// One device the recent albums were shown on, as the recent tab's filter chips name it.
struct RecentTargetEntry {
    // Absent for this computer.
    std::optional<QString> fingerprint;
    QString label;
    DeviceType deviceType = DeviceType::Unknown;

    bool operator==(const RecentTargetEntry&) const = default;
};
