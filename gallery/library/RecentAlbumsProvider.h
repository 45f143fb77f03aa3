#pragma once

#include "core/state/Provider.h"

class RecentAlbums;

// The recent albums of the gallery library, as the settings page changes them.
extern const Provider<RecentAlbums> recentAlbumsProvider;
