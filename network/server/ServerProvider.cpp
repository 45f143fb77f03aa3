/*
 * Builds the server service from its container. Some collaborators are read at once, others are
 * handed over as Lazy and fetched on use, which lets objects that need each other be built one at
 * a time. The options have a provider of their own, so they can be replaced without touching the
 * wiring of the service.
 */
#include "network/server/ServerProvider.h"

#include "core/async/ClockProvider.h"
#include "core/identity/SecurityProvider.h"
#include "core/identity/StoredSecurityContext.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/state/ProviderContainer.h"
#include "core/window/AppWindowActions.h"
#include "core/window/AppWindowActionsProvider.h"
#include "network/favorites/FavoritesProvider.h"
#include "network/mdns/MdnsProvider.h"
#include "network/pairing/DeviceNetworkUiProvider.h"
#include "network/pairing/PairingIdGeneratorProvider.h"
#include "network/records/DeviceInfoProvider.h"
#include "network/registry/AnnouncedDeviceRegistrar.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/server/ServerService.h"
#include "network/server/ServerSessionsProvider.h"

const Provider<ServerOptions> serverOptionsProvider{
    "serverOptionsProvider", [](ProviderContainer&) { return std::make_shared<ServerOptions>(); }};

const Provider<ServerService> serverProvider{
    "serverProvider", [](ProviderContainer& container) {
        // The routes need the server and the server needs the routes, so serverProvider appears
        // inside its own builder as a Lazy; reading it here would ask for the object still being
        // built. The entries are positional and must keep their order.
        DeviceRoutes::Dependencies routes{
            {container.read(deviceInfoProvider),
             Lazy<NearbyDevicesNotifier>::fromProvider(container, nearbyDevicesProvider),
             container.read(favoritesProvider), container.read(settingsProvider),
             container.read(pairingIdGeneratorProvider),
             Lazy<DeviceNetworkUi>::fromProvider(container, deviceNetworkUiProvider),
             container.read(appWindowActionsProvider), container.read(clockProvider),
             Lazy<ServerService>::fromProvider(container, serverProvider)},
            Lazy<AnnouncedDeviceRegistrar>::fromProvider(container, announcedDeviceRegistrarProvider)};
        // The service holds its options by value, so a later change to the provided object does
        // not reach it.
        return std::make_shared<ServerService>(ServerService::Dependencies{
            container.read(securityProvider), container.read(settingsProvider), container.read(clockProvider),
            Lazy<MdnsService>::fromProvider(container, mdnsProvider),
            Lazy<ServerSessions>::fromProvider(container, serverSessionsProvider), std::move(routes),
            container.get(serverOptionsProvider)});
    }};
