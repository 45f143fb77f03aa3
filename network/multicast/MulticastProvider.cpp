/*
 * Wires the multicast service and the two system-facing parts it works on into the provider
 * container. The interface source and the socket factory have providers of their own, so either
 * can be replaced without touching the service. The service takes some dependencies when it is
 * built and others as `Lazy` handles, which it resolves with `get()` at the moment of use.
 */
#include "network/multicast/MulticastProvider.h"

#include "core/async/ClockProvider.h"
#include "core/identity/SecurityProvider.h"
#include "core/identity/StoredSecurityContext.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "core/netlog/NetworkLogProvider.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/state/Lazy.h"
#include "core/state/ProviderContainer.h"
#include "network/multicast/MulticastService.h"
#include "network/multicast/SystemNetworkInterfaceSource.h"
#include "network/multicast/UdpMulticastSockets.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/server/ServerProvider.h"

const Provider<NetworkInterfaceSource> networkInterfaceSourceProvider{
    "networkInterfaceSourceProvider", [](ProviderContainer&) -> std::shared_ptr<NetworkInterfaceSource> {
        return std::make_shared<SystemNetworkInterfaceSource>();
    }};

const Provider<MulticastSocketFactory> multicastSocketFactoryProvider{
    "multicastSocketFactoryProvider", [](ProviderContainer&) -> std::shared_ptr<MulticastSocketFactory> {
        return std::make_shared<UdpMulticastSocketFactory>();
    }};

const Provider<MulticastService> multicastProvider{
    "multicastProvider", [](ProviderContainer& container) {
        // These values follow the field order of `Dependencies`, so a field added or moved there
        // must be matched here. The fingerprint is copied in as a string, and the service keeps
        // using the value read at this point.
        return std::make_shared<MulticastService>(MulticastService::Dependencies{
            container.read(networkInterfaceSourceProvider), container.read(multicastSocketFactoryProvider),
            container.get(securityProvider).certificateHash, container.read(settingsProvider),
            Lazy<ServerService>::fromProvider(container, serverProvider), container.read(networkLogProvider),
            Lazy<NearbyDevicesNotifier>::fromProvider(container, nearbyDevicesProvider),
            Lazy<DiscoveryProbes>::fromProvider(container, discoveryProbesProvider),
            Lazy<EndpointRefresh>::fromProvider(container, endpointRefreshProvider),
            container.read(clockProvider)});
    }};
