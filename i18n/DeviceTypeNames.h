#pragma once

#include "core/platform/DeviceType.h"
#include "i18n/TextCatalog.h"

#include <QString>

// The display name of a device type: the entry of devices.typeNames at the type's index. It is also what
// a source sends as its own type when it starts a show, so the platform names are spelt alike everywhere.
QString deviceTypeDisplayName(const TextCatalog& texts, DeviceType type);
// The same in the current catalog.
QString deviceTypeDisplayName(DeviceType type);
