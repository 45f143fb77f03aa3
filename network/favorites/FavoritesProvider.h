#pragma once

#include "core/state/Provider.h"

class FavoriteDevicesNotifier;

// The favourite devices, in the settings store.
extern const Provider<FavoriteDevicesNotifier> favoritesProvider;
