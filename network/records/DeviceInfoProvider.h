#pragma once

#include "core/platform/DeviceInfo.h"

// This computer as every own description names it: its kind and the model text of the raw platform
// description that start-up installed.
inline const Provider<DeviceInfo> deviceInfoProvider{
    "deviceInfoProvider", [](ProviderContainer& container) {
        return std::make_shared<DeviceInfo>(
            DeviceInfo{DeviceType::Linux, container.get(deviceRawInfoProvider).deviceModel});
    }};
