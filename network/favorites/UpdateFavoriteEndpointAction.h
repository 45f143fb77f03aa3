#pragma once

#include "network/favorites/FavoriteList.h"

#include <QString>
#include <optional>

// Refreshes the stored alias and endpoint of a favourite that was just reached; none when nothing
// changes (no such favourite, or the same values), so that nothing is written.
struct UpdateFavoriteEndpointAction {
    QString fingerprint;
    QString alias;
    QString ip;
    int port = 0;

    std::optional<FavoriteList> apply(const FavoriteList& current) const;
};
