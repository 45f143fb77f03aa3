#pragma once

#include <QString>
#include <optional>

// The kinds of device; the order is the index the gallery library and the device-type filter use.
enum class DeviceType { Android = 0, Ios = 1, Mac = 2, Windows = 3, Linux = 4, Unknown = 5, ThisDevice = 6 };

inline constexpr int deviceTypeCount = 7;

// The JSON name: "android", "ios", "mac", "windows", "linux", "unknown", "thisDevice".
QString encodeDeviceType(DeviceType type);
// The value whose JSON name equals `name` exactly; anything else is unknown.
DeviceType parseDeviceType(const QString& name);
// "DeviceType.<name>".
QString deviceTypeText(DeviceType type);
std::optional<DeviceType> deviceTypeFromIndex(int index);
