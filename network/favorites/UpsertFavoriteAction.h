#pragma once

#include "network/favorites/FavoriteList.h"

#include <optional>

// Replaces the favourite with the same fingerprint in its place, or appends the new one.
struct UpsertFavoriteAction {
    FavoriteDevice favorite;

    std::optional<FavoriteList> apply(const FavoriteList& current) const;
};
