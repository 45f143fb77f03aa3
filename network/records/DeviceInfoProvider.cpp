#include "network/records/DeviceInfoProvider.h"

#include "core/platform/DeviceInfo.h"

const Provider<DeviceInfo> deviceInfoProvider{
    "deviceInfoProvider", [](ProviderContainer& container) {
        return std::make_shared<DeviceInfo>(
            DeviceInfo{DeviceType::Linux, container.get(deviceRawInfoProvider).deviceModel});
    }};
