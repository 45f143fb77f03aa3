/*
 * Searches a plain list from the front and builds each changed map from a copy, so maps already
 * handed out stay as they were.
 */
#include "network/registry/NearbyDeviceMap.h"

#include <algorithm>

// The pointer leads into this map's own list, so it must not outlive the map.
const Device* NearbyDeviceMap::find(const QString& ip) const {
    const auto found = std::find_if(devices_.cbegin(), devices_.cend(),
                                    [&ip](const Device& device) { return device.ip == ip; });
    return found == devices_.cend() ? nullptr : &*found;
}

const Device* NearbyDeviceMap::findByFingerprint(const QString& fingerprint) const {
    const auto found = std::find_if(devices_.cbegin(), devices_.cend(), [&fingerprint](const Device& device) {
        return device.fingerprint == fingerprint;
    });
    return found == devices_.cend() ? nullptr : &*found;
}

NearbyDeviceMap NearbyDeviceMap::with(const Device& device) const {
    NearbyDeviceMap copy = *this;
    // The search runs on the copy, because the entry found is overwritten through the iterator.
    const auto found = std::find_if(copy.devices_.begin(), copy.devices_.end(),
                                    [&device](const Device& entry) { return entry.ip == device.ip; });
    if (found == copy.devices_.end())
        copy.devices_.append(device);
    else
        *found = device;
    return copy;
}

// An ip that is not in the map gives an equal copy.
NearbyDeviceMap NearbyDeviceMap::without(const QString& ip) const {
    NearbyDeviceMap copy = *this;
    copy.devices_.removeIf([&ip](const Device& device) { return device.ip == ip; });
    return copy;
}
