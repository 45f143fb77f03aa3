/*
 * Builds the discovery services and wires them together through the state container. A dependency
 * taken with read is made together with the service that asks for it, while one wrapped in Lazy is
 * looked up when it is first used. That difference lets the heartbeat and the endpoint refresh
 * know each other, and keeps DNS-SD and multicast from being made before something needs them. The
 * factories run on a read, not when these constants are set up, so they may name providers defined
 * further down.
 */
#include "network/scan/DiscoveryProviders.h"

#include "core/async/ClockProvider.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "core/netlog/NetworkLogProvider.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "core/netstate/NetworkStateProvider.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/state/ProviderContainer.h"
#include "network/discovery/DiscoveryLimits.h"
#include "network/discovery/SessionPeerFingerprints.h"
#include "network/favorites/FavoritesProvider.h"
#include "network/heartbeat/Heartbeat.h"
#include "network/mdns/MdnsProvider.h"
#include "network/multicast/MulticastProvider.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/scan/AddressScanner.h"
#include "network/scan/EndpointRefresh.h"
#include "network/scan/MissingFavoritesRetry.h"
#include "network/scan/NetworkServicesRestart.h"
#include "network/scan/ScanService.h"
#include "network/server/ServerProvider.h"

const Provider<DiscoveryProbes> discoveryProbesProvider{
    "discoveryProbesProvider", [](ProviderContainer& container) -> std::shared_ptr<DiscoveryProbes> {
        // The registry object itself is handed out under its DiscoveryProbes type, so probes and
        // registry share one instance.
        return container.read(nearbyDevicesProvider);
    }};

const Provider<Heartbeat> heartbeatProvider{
    "heartbeatProvider", [](ProviderContainer& container) {
        // The endpoint refresh has to be lazy here: its own factory reads the heartbeat, so
        // reading it now would send the two factories round in a circle. The entries follow the
        // field order of Dependencies.
        auto heartbeat = std::make_shared<Heartbeat>(Heartbeat::Dependencies{
            container.read(nearbyDevicesProvider),
            Lazy<DiscoveryProbes>::fromProvider(container, discoveryProbesProvider),
            container.read(networkLogProvider), container.get(sessionPeerFingerprintsProvider),
            Lazy<ServerService>::fromProvider(container, serverProvider),
            Lazy<EndpointRefresh>::fromProvider(container, endpointRefreshProvider),
            container.read(clockProvider), heartbeatConcurrency()});
        // Started here and not by a caller, so whichever service reads the heartbeat first also
        // sets its timer going. Reading the endpoint refresh or the scan service is enough, as
        // both lead here.
        heartbeat->startHeartbeatTimer();
        return heartbeat;
    }};

const Provider<EndpointRefresh> endpointRefreshProvider{
    "endpointRefreshProvider", [](ProviderContainer& container) {
        // This side of the pair takes the heartbeat directly, since a refresh asks it about a
        // running pass before it does anything else. The concurrency is worked out once, when the
        // service is made.
        return std::make_shared<EndpointRefresh>(EndpointRefresh::Dependencies{
            container.read(nearbyDevicesProvider), container.read(heartbeatProvider),
            container.get(sessionPeerFingerprintsProvider), container.read(clockProvider),
            scanConcurrency()});
    }};

const Provider<AddressScanner> addressScannerProvider{
    "addressScannerProvider", [](ProviderContainer& container) {
        // Uses the same limit function as the endpoint refresh, but each service gets its own
        // number and applies it to its own probes.
        return std::make_shared<AddressScanner>(AddressScanner::Dependencies{
            container.read(nearbyDevicesProvider),
            Lazy<DiscoveryProbes>::fromProvider(container, discoveryProbesProvider), scanConcurrency()});
    }};

const Provider<MissingFavoritesRetry> missingFavoritesRetryProvider{
    "missingFavoritesRetryProvider", [](ProviderContainer& container) {
        // Shares the address scanner with the scan service, so retries and scans probe favourites
        // through the same object.
        return std::make_shared<MissingFavoritesRetry>(MissingFavoritesRetry::Dependencies{
            container.read(nearbyDevicesProvider), container.read(favoritesProvider),
            container.read(addressScannerProvider),
            Lazy<ServerService>::fromProvider(container, serverProvider), container.read(clockProvider)});
    }};

const Provider<ScanService> scanServiceProvider{
    "scanServiceProvider", [](ProviderContainer& container) {
        // Reading the endpoint refresh brings the heartbeat with it, so making the scan service
        // also starts the heartbeat timer. DNS-SD and multicast stay lazy because a scan touches
        // them only when the settings switch them on.
        return std::make_shared<ScanService>(ScanService::Dependencies{
            container.read(settingsProvider), Lazy<ServerService>::fromProvider(container, serverProvider),
            container.read(networkStateProvider), container.read(favoritesProvider),
            container.read(networkLogProvider), Lazy<MdnsService>::fromProvider(container, mdnsProvider),
            Lazy<MulticastService>::fromProvider(container, multicastProvider),
            container.read(nearbyDevicesProvider), container.read(addressScannerProvider),
            container.read(endpointRefreshProvider), container.read(clockProvider),
            container.read(missingFavoritesRetryProvider)});
    }};

const Provider<NetworkServicesRestart> networkServicesRestartProvider{
    "networkServicesRestartProvider", [](ProviderContainer& container) {
        // Everything but the settings is lazy, so making this object starts no service. In
        // particular the heartbeat timer is not started until a restart really asks for the
        // endpoint refresh.
        return std::make_shared<NetworkServicesRestart>(NetworkServicesRestart::Dependencies{
            Lazy<MdnsService>::fromProvider(container, mdnsProvider),
            Lazy<MulticastService>::fromProvider(container, multicastProvider),
            Lazy<EndpointRefresh>::fromProvider(container, endpointRefreshProvider),
            Lazy<ServerService>::fromProvider(container, serverProvider),
            Lazy<NearbyDevicesNotifier>::fromProvider(container, nearbyDevicesProvider),
            container.read(settingsProvider)});
    }};
