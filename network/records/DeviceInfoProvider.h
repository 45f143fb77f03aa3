#pragma once

#include "core/state/Provider.h"

struct DeviceInfo;

// This computer as every own description names it: its kind and the model text of the raw platform
// description that start-up installed.
extern const Provider<DeviceInfo> deviceInfoProvider;
