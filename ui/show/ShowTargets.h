#pragma once

#include "core/settings/SettingsState.h"
#include "network/favorites/FavoriteDevice.h"
#include "network/favorites/FavoriteList.h"
#include "network/records/Device.h"
#include "network/registry/NearbyDevicesState.h"

#include <QList>
#include <optional>

// One device the show tab offers as a target, with the favourite it is stored as.
struct ShowTarget {
    Device device;
    std::optional<FavoriteDevice> favorite;

    bool operator==(const ShowTarget&) const = default;

    // Paired once its favourite has the peer's id; only then does a tap start a show.
    bool paired() const { return favorite && favorite->isPaired(); }
};

// Where the working selection can be shown, as the show tab lists it: the devices the registry knows,
// favourites first in the user's order, split into those shown and those the filters hide; this computer
// at the end of one of the two.
struct ShowTargets {
    // A device without a favourite sorts after every favourite.
    static constexpr int notFavoritePosition = 1'048'576;

    QList<ShowTarget> visible;
    QList<ShowTarget> hidden;
    // This computer as other devices reach it: its own record with the port setting.
    Device thisComputer;
    bool thisHidden = false;
    bool anyVisible = false;
    bool showPlaceholder = true;
    // The placeholder comes and goes animated only once tiles were shown and some are.
    bool animatePlaceholder = false;

    bool operator==(const ShowTargets&) const = default;

    // The tiles in the visible part: the devices, and this computer unless it is hidden.
    int visibleTileCount() const { return int(visible.size()) + (thisHidden ? 0 : 1); }

    // One pass over the registry's devices in its order. A hidden type hides a device whatever its
    // favourite says; otherwise a favourite is hidden by its own choice and a stranger by "hide
    // unpaired". Every kind of device is listed, this program's own kind too, so that two installations
    // of it can show to each other. `lastTileCount` is the visible tile count of the previous frame.
    static ShowTargets derive(const NearbyDevicesState& nearby, const FavoriteList& favorites,
                              const SettingsState& settings, const Device& ownDevice, int lastTileCount);

    // Whether `type`'s bit (1 << index) is set in "hide_device_types".
    static bool isTypeHidden(int hideDeviceTypes, DeviceType type);
};
