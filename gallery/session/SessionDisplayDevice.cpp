/*
 * Builds the network record of a favourite from its stored fields and the given address, and tells
 * handheld device types from the others.
 */
#include "gallery/session/SessionDisplayDevice.h"

Device deviceFromFavorite(const FavoriteDevice& favorite, const QString& ip) {
    Device device;
    device.ip = ip;
    device.port = favorite.port;
    device.fingerprint = favorite.fingerprint;
    device.alias = favorite.displayName();
    device.deviceModel = favorite.deviceModel;
    device.deviceType = favorite.deviceType;
    return device;
}

bool isHandheldType(DeviceType type) {
    return type == DeviceType::Android || type == DeviceType::Ios;
}
