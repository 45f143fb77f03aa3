#pragma once

#include "network/favorites/FavoriteList.h"

#include <optional>

// Moves the favourite at `oldIndex` to exactly `newIndex`; the others keep their order. The list a page
// shows may be older than the state, so indexes outside the list change nothing.
struct MoveFavoriteAction {
    int oldIndex = 0;
    int newIndex = 0;

    std::optional<FavoriteList> apply(const FavoriteList& current) const;
};
