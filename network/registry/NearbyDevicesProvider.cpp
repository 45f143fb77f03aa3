/*
 * Wires the registry to the clock, network log, discovery client and favourites it works with.
 */
#include "network/registry/NearbyDevicesProvider.h"

#include "core/async/ClockProvider.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "core/netlog/NetworkLogProvider.h"
#include "core/state/ProviderContainer.h"
#include "network/discovery/DiscoveryHttpClientProvider.h"
#include "network/favorites/FavoritesProvider.h"
#include "network/registry/NearbyDevicesNotifier.h"

const Provider<NearbyDevicesNotifier> nearbyDevicesProvider{
    "nearbyDevicesProvider", [](ProviderContainer& container) {
        // Dependencies is filled by position, so these values must follow its field order. Only
        // the client is lazy: resolving it here would lead through the server back to this
        // registry.
        return std::make_shared<NearbyDevicesNotifier>(NearbyDevicesNotifier::Dependencies{
            container.read(clockProvider), container.read(networkLogProvider),
            Lazy<DiscoveryHttpClient>::fromProvider(container, discoveryHttpClientProvider),
            container.read(favoritesProvider)});
    }};
