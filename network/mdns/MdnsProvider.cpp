/*
 * Wires DNS-SD together from the container: one provider builds the Avahi backend on the shared
 * clock, the other builds the service on that backend. The registry and the probes go in as Lazy,
 * because the registry reaches the server that starts and stops DNS-SD, and reading it during
 * construction would close that circle.
 */
#include "network/mdns/MdnsProvider.h"

#include "core/async/ClockProvider.h"
#include "core/identity/SecurityProvider.h"
#include "core/identity/StoredSecurityContext.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "core/netlog/NetworkLogProvider.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "core/netstate/NetworkStateProvider.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/state/Lazy.h"
#include "core/state/ProviderContainer.h"
#include "network/mdns/AvahiDnsSdBackend.h"
#include "network/mdns/MdnsService.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/scan/DiscoveryProviders.h"

// The return type is spelled out so that the lambda yields the interface pointer, not the Avahi
// type.
const Provider<DnsSdBackend> dnsSdBackendProvider{
    "dnsSdBackendProvider", [](ProviderContainer& container) -> std::shared_ptr<DnsSdBackend> {
        return std::make_shared<AvahiDnsSdBackend>(container.read(clockProvider));
    }};

const Provider<MdnsService> mdnsProvider{
    "mdnsProvider", [](ProviderContainer& container) {
        // Members are filled by position, the inner braces being the MdnsContext, so reordering
        // either struct means reordering these arguments.
        return std::make_shared<MdnsService>(MdnsService::Dependencies{
            {container.read(dnsSdBackendProvider), container.get(securityProvider).certificateHash,
             container.read(networkStateProvider), container.read(networkLogProvider)},
            container.read(settingsProvider),
            Lazy<NearbyDevicesNotifier>::fromProvider(container, nearbyDevicesProvider),
            Lazy<DiscoveryProbes>::fromProvider(container, discoveryProbesProvider),
            container.read(clockProvider)});
    }};
