/*
 * Overwrites the first match whole, user choices included, so a caller who wants those kept must
 * merge them beforehand.
 */
#include "network/favorites/UpsertFavoriteAction.h"

std::optional<FavoriteList> UpsertFavoriteAction::apply(const FavoriteList& current) const {
    FavoriteList next = current;
    for (FavoriteDevice& entry : next) {
        if (entry.fingerprint == favorite.fingerprint) {
            entry = favorite;
            return next;
        }
    }
    next.append(favorite);
    return next;
}
