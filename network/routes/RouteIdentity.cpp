/*
 * Combines the server start's alias, fingerprint and port with the device's model and type.
 */
#include "network/routes/RouteIdentity.h"

#include "network/records/ProtocolVersion.h"

RegisterDto RouteIdentity::registerDto(const DeviceInfo& device) const {
    return RegisterDto{alias, device.deviceModel, device.deviceType, fingerprint, port, protocolVersion()};
}
