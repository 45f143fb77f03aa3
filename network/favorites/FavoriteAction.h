#pragma once

#include "network/favorites/MoveFavoriteAction.h"
#include "network/favorites/RemoveFavoriteAction.h"
#include "network/favorites/UpdateFavoriteEndpointAction.h"
#include "network/favorites/UpsertFavoriteAction.h"

#include <variant>

// The only ways the favourites change.
using FavoriteAction = std::variant<UpsertFavoriteAction, UpdateFavoriteEndpointAction, RemoveFavoriteAction,
                                    MoveFavoriteAction>;
