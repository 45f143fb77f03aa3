#pragma once

#include "core/state/Provider.h"

class DeviceNetworkUi;

// What the device network shows the user. The user interface defines it; until then nothing is asked
// of the user.
extern const Provider<DeviceNetworkUi> deviceNetworkUiProvider;
