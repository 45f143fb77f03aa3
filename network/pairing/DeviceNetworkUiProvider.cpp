/*
 * Builds an UnmountedDeviceNetworkUi by default, so code that reads the provider gets an object
 * even before the user interface defines its own.
 */
#include "network/pairing/DeviceNetworkUiProvider.h"

#include "core/state/ProviderContainer.h"
#include "network/pairing/UnmountedDeviceNetworkUi.h"

const Provider<DeviceNetworkUi> deviceNetworkUiProvider{
    "deviceNetworkUiProvider", [](ProviderContainer&) -> std::shared_ptr<DeviceNetworkUi> {
        return std::make_shared<UnmountedDeviceNetworkUi>();
    }};
