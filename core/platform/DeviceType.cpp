/*
 * Converts device kinds to and from their names and indexes through one table, where a value's
 * number is its position.
 */
#include "core/platform/DeviceType.h"

#include <array>

namespace {

// Must keep the order of the enumerators: position 4 holds "linux" because Linux is 4.
const std::array<const char*, deviceTypeCount> deviceTypeNames = {
    "android", "ios", "mac", "windows", "linux", "unknown", "thisDevice"};

} // namespace

QString encodeDeviceType(DeviceType type) {
    // A value outside the table makes at() throw std::out_of_range.
    return QString::fromLatin1(deviceTypeNames.at(static_cast<size_t>(type)));
}

DeviceType parseDeviceType(const QString& name) {
    for (size_t index = 0; index < deviceTypeNames.size(); ++index) {
        if (name == QLatin1String(deviceTypeNames[index]))
            return static_cast<DeviceType>(index);
    }
    return DeviceType::Unknown;
}

QString deviceTypeText(DeviceType type) {
    return QStringLiteral("DeviceType.") + encodeDeviceType(type);
}

// Index 4 gives Linux; -1 and 7 give nothing.
std::optional<DeviceType> deviceTypeFromIndex(int index) {
    if (index < 0 || index >= deviceTypeCount)
        return std::nullopt;
    return static_cast<DeviceType>(index);
}
