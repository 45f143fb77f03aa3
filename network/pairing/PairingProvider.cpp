/*
 * Assembles the pairing service from the container's other providers. The user interface and the
 * registry of nearby devices are passed as Lazy and fetched with get() while a pairing runs, so
 * the service can be made before them; the other dependencies are read at once. The values fill
 * Dependencies by position, so their order must follow its fields.
 */
#include "network/pairing/PairingProvider.h"

#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/state/ProviderContainer.h"
#include "network/clients/ApiClientsProvider.h"
#include "network/favorites/FavoritesProvider.h"
#include "network/pairing/DeviceNetworkUiProvider.h"
#include "network/pairing/PairingIdGeneratorProvider.h"
#include "network/pairing/PairingService.h"
#include "network/records/OwnDeviceProvider.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/tls/EndpointFingerprintCacheProvider.h"

const Provider<PairingService> pairingProvider{
    "pairingProvider", [](ProviderContainer& container) {
        return std::make_shared<PairingService>(PairingService::Dependencies{
            Lazy<DeviceNetworkUi>::fromProvider(container, deviceNetworkUiProvider),
            container.read(favoritesProvider), container.read(pairingIdGeneratorProvider),
            container.read(ownDeviceProvider), container.read(settingsProvider),
            container.read(endpointFingerprintCacheProvider), container.read(apiClientsProvider),
            Lazy<NearbyDevicesNotifier>::fromProvider(container, nearbyDevicesProvider)});
    }};
