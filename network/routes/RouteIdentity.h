#pragma once

#include "core/platform/DeviceInfo.h"
#include "network/records/RegisterDto.h"

#include <QString>

// What the device routes answer with for the life of one router: the alias, fingerprint and port of
// the server start that registered them.
struct RouteIdentity {
    QString alias;
    QString fingerprint;
    int port = 0;

    bool operator==(const RouteIdentity&) const = default;

    // This device's self-description on the routes.
    RegisterDto registerDto(const DeviceInfo& device) const;
};
