#pragma once

#include "core/state/ProviderContainer.h"
#include "network/pairing/DeviceNetworkUi.h"
#include "network/pairing/WindowOnlyDeviceNetworkUi.h"

// The user interface installs its own; until then nothing is asked of the user.
inline const Provider<DeviceNetworkUi> deviceNetworkUiProvider{
    "deviceNetworkUiProvider", [](ProviderContainer&) -> std::shared_ptr<DeviceNetworkUi> {
        return std::make_shared<WindowOnlyDeviceNetworkUi>();
    }};
