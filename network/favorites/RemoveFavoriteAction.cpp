/*
 * Filters a copy and returns it even when nothing matched, so the unchanged list is saved again.
 */
#include "network/favorites/RemoveFavoriteAction.h"

std::optional<FavoriteList> RemoveFavoriteAction::apply(const FavoriteList& current) const {
    FavoriteList next = current;
    next.removeIf([this](const FavoriteDevice& entry) { return entry.fingerprint == fingerprint; });
    return next;
}
