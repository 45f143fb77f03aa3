#pragma once

#include "core/state/ProviderContainer.h"
#include "gallery/library/NoRecentAlbums.h"
#include "gallery/library/RecentAlbums.h"

inline const Provider<RecentAlbums> recentAlbumsProvider{
    "recentAlbumsProvider",
    [](ProviderContainer&) -> std::shared_ptr<RecentAlbums> { return std::make_shared<NoRecentAlbums>(); }};
