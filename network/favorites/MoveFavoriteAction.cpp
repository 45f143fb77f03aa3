/*
 * Moves one entry within a copy of the list: moving 0 to 2 in [A, B, C] gives [B, C, A].
 */
#include "network/favorites/MoveFavoriteAction.h"

std::optional<FavoriteList> MoveFavoriteAction::apply(const FavoriteList& current) const {
    const auto size = static_cast<int>(current.size());
    if (oldIndex < 0 || oldIndex >= size || newIndex < 0 || newIndex >= size)
        return std::nullopt;
    FavoriteList next = current;
    next.move(oldIndex, newIndex);
    return next;
}
