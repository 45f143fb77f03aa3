#pragma once

#include "network/records/Device.h"

#include <QString>
#include <optional>

// One probed endpoint: the ip that was asked and the device that answered there, if any.
struct EndpointCheck {
    QString ip;
    std::optional<Device> device;

    bool operator==(const EndpointCheck&) const = default;
};
