/*
 * Turns the registry's devices, the favourites and the settings into the show tab's two tile
 * lists. Favourites are indexed by fingerprint first, then each device is matched and put with the
 * shown or the hidden ones, and finally both lists are ordered by favourite position. The flags
 * for this computer and the placeholder come last because they read the finished visible list.
 */
#include "ui/show/ShowTargets.h"

#include <QHash>
#include <algorithm>

bool ShowTargets::isTypeHidden(int hideDeviceTypes, DeviceType type) {
    // A mask of 5 (binary 101) hides the types numbered 0 and 2.
    return (hideDeviceTypes & (1 << int(type))) != 0;
}

ShowTargets ShowTargets::derive(const NearbyDevicesState& nearby, const FavoriteList& favorites,
                                const SettingsState& settings, const Device& ownDevice, int lastTileCount) {
    // A later duplicate of a fingerprint wins, for the favourite as for its place.
    QHash<QString, FavoriteDevice> favoriteByFingerprint;
    QHash<QString, int> favoritePosition;
    for (qsizetype position = 0; position < favorites.size(); ++position) {
        favoriteByFingerprint.insert(favorites[position].fingerprint, favorites[position]);
        favoritePosition.insert(favorites[position].fingerprint, int(position));
    }

    ShowTargets targets;
    for (const Device& device : nearby.devices) {
        ShowTarget target{device, std::nullopt};
        if (const auto found = favoriteByFingerprint.constFind(device.fingerprint);
            found != favoriteByFingerprint.cend())
            target.favorite = *found;
        bool hidden = false;
        if (isTypeHidden(settings.hideDeviceTypes, device.deviceType))
            hidden = true;
        else if (target.favorite)
            hidden = target.favorite->hideDevice;
        else
            hidden = settings.hideUnpaired;
        (hidden ? targets.hidden : targets.visible).append(std::move(target));
    }
    const auto byFavoritePosition = [&favoritePosition](const ShowTarget& left, const ShowTarget& right) {
        return favoritePosition.value(left.device.fingerprint, notFavoritePosition) <
               favoritePosition.value(right.device.fingerprint, notFavoritePosition);
    };
    // The sort must be stable: devices without a favourite all share the same fallback position
    // and would otherwise lose the registry's order.
    std::stable_sort(targets.visible.begin(), targets.visible.end(), byFavoritePosition);
    std::stable_sort(targets.hidden.begin(), targets.hidden.end(), byFavoritePosition);

    targets.thisComputer = ownDevice;
    targets.thisComputer.port = settings.port;
    targets.thisHidden = isTypeHidden(settings.hideDeviceTypes, DeviceType::ThisDevice);
    targets.anyVisible = !targets.visible.isEmpty() || !targets.thisHidden;
    // With no tile to show, the placeholder stays even while no scan runs.
    targets.showPlaceholder = targets.anyVisible ? nearby.scanningNow : true;
    targets.animatePlaceholder = lastTileCount > 0 && targets.anyVisible;
    return targets;
}
