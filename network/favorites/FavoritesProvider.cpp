/*
 * Builds the favourites notifier on the container's persistence service, which must already be
 * readable because the notifier's constructor loads the list.
 */
#include "network/favorites/FavoritesProvider.h"

#include "core/settings/PersistenceProvider.h"
#include "core/state/ProviderContainer.h"
#include "network/favorites/FavoriteDevicesNotifier.h"

const Provider<FavoriteDevicesNotifier> favoritesProvider{
    "favoritesProvider", [](ProviderContainer& container) {
        return std::make_shared<FavoriteDevicesNotifier>(container.read(persistenceProvider));
    }};
