/*
 * Describes this computer with the kind fixed to Linux, so only the model comes from the raw
 * platform description.
 */
#include "network/records/DeviceInfoProvider.h"

#include "core/platform/DeviceInfo.h"
#include "core/startup/StartupProviders.h"
#include "core/state/ProviderContainer.h"

const Provider<DeviceInfo> deviceInfoProvider{
    "deviceInfoProvider", [](ProviderContainer& container) {
        return std::make_shared<DeviceInfo>(
            DeviceInfo{DeviceType::Linux, container.get(deviceRawInfoProvider).deviceModel});
    }};
