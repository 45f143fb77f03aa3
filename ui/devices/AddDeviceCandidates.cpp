/*
 * Gathers the favourites' fingerprints into a set first, so each nearby device is tested with one
 * hash lookup, not a pass over the favourites.
 */
#include "ui/devices/AddDeviceCandidates.h"

#include <QSet>

QList<Device> addDeviceCandidates(const NearbyDevicesState& nearby, const FavoriteList& favorites) {
    QSet<QString> known;
    for (const FavoriteDevice& favorite : favorites)
        known.insert(favorite.fingerprint);
    QList<Device> candidates;
    for (const Device& device : nearby.devices) {
        if (!known.contains(device.fingerprint))
            candidates.append(device);
    }
    return candidates;
}
