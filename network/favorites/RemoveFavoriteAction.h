#pragma once

#include "network/favorites/FavoriteList.h"

#include <QString>
#include <optional>

// Removes every favourite with the fingerprint.
struct RemoveFavoriteAction {
    QString fingerprint;

    std::optional<FavoriteList> apply(const FavoriteList& current) const;
};
