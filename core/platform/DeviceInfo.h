#pragma once

#include "core/platform/DeviceType.h"

#include <QString>

// This computer's kind and model text.
struct DeviceInfo {
    DeviceType deviceType = DeviceType::Linux;
    QString deviceModel;

    bool operator==(const DeviceInfo&) const = default;
    QString toString() const;
};

// The raw description of this computer: linux, with the operating system's pretty name as its model
// ("Debian GNU/Linux 12 (bookworm)"), or "Linux" when the system names none.
DeviceInfo platformName();
