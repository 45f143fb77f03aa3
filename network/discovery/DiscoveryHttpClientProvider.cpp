/*
 * Wires the discovery client to the container's identity, settings, cache, clients and log. The
 * server alone is handed over as a lazy reference.
 */
#include "network/discovery/DiscoveryHttpClientProvider.h"

#include "core/identity/SecurityProvider.h"
#include "core/identity/StoredSecurityContext.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "core/netlog/NetworkLogProvider.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/state/ProviderContainer.h"
#include "network/clients/ApiClientsProvider.h"
#include "network/discovery/DiscoveryHttpClient.h"
#include "network/records/DeviceInfoProvider.h"
#include "network/server/ServerProvider.h"
#include "network/tls/EndpointFingerprintCacheProvider.h"

const Provider<DiscoveryHttpClient> discoveryHttpClientProvider{
    "discoveryHttpClientProvider", [](ProviderContainer& container) {
        // The values are matched to the fields of Dependencies by position, so a reordering there
        // must be repeated here. The server leads to the registry, which sends through this very
        // client; creating it here would close a circle, so it is looked up at the first use
        // instead.
        return std::make_shared<DiscoveryHttpClient>(DiscoveryHttpClient::Dependencies{
            container.get(securityProvider).certificateHash,
            Lazy<ServerService>::fromProvider(container, serverProvider), container.read(settingsProvider),
            container.read(deviceInfoProvider), container.read(endpointFingerprintCacheProvider),
            container.read(apiClientsProvider), container.read(networkLogProvider)});
    }};
