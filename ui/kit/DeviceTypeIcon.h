#pragma once

#include "core/platform/DeviceType.h"

#include <QString>

// The name in the icon table (Icons) of the picture that lists, tiles and pages show for a device type.
QString deviceTypeIconName(DeviceType type);
