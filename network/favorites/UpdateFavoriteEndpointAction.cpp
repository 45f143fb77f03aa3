/*
 * Rewrites alias, ip and port of the first favourite with the fingerprint and leaves its other
 * fields alone. An unknown fingerprint and unchanged values both give nullopt, which ends the
 * dispatch without a write.
 */
#include "network/favorites/UpdateFavoriteEndpointAction.h"

std::optional<FavoriteList> UpdateFavoriteEndpointAction::apply(const FavoriteList& current) const {
    for (qsizetype index = 0; index < current.size(); ++index) {
        const FavoriteDevice& entry = current[index];
        if (entry.fingerprint != fingerprint)
            continue;
        if (entry.alias == alias && entry.ip == ip && entry.port == port)
            return std::nullopt;
        FavoriteList next = current;
        next[index] = entry.withEndpoint(alias, ip, port);
        return next;
    }
    return std::nullopt;
}
