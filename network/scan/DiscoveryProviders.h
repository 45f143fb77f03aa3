#pragma once

#include "core/async/ClockProvider.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "network/discovery/ContainerDiscoveryProbes.h"
#include "network/discovery/DiscoveryLimits.h"
#include "network/discovery/SessionPeerFingerprints.h"
#include "network/heartbeat/Heartbeat.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/scan/AddressScanner.h"
#include "network/scan/ContainerScanEnvironment.h"
#include "network/scan/EndpointRefresh.h"
#include "network/scan/ScanService.h"

// The discovery services of the running program beside the registry: the probes, the heartbeat (its
// timer runs from its first read), the endpoint refresh, the address scans and the two scan passes.

inline const Provider<DiscoveryProbes> discoveryProbesProvider{
    "discoveryProbesProvider",
    [](ProviderContainer& container) { return std::make_shared<ContainerDiscoveryProbes>(container); }};

// Whether a heartbeat pass may run: the server runs and no endpoint refresh runs.
bool heartbeatPassAllowed(ProviderContainer& container);

inline const Provider<Heartbeat> heartbeatProvider{
    "heartbeatProvider", [](ProviderContainer& container) {
        auto heartbeat = std::make_shared<Heartbeat>(Heartbeat::Dependencies{
            container.get(nearbyDevicesProvider), container.get(discoveryProbesProvider),
            container.read(networkLogProvider), container.get(sessionPeerFingerprintsProvider),
            [&container] { return heartbeatPassAllowed(container); }, container.read(clockProvider),
            heartbeatConcurrency()});
        heartbeat->startHeartbeatTimer();
        return heartbeat;
    }};

inline const Provider<EndpointRefresh> endpointRefreshProvider{
    "endpointRefreshProvider", [](ProviderContainer& container) {
        return std::make_shared<EndpointRefresh>(
            container.get(nearbyDevicesProvider), container.get(heartbeatProvider),
            container.get(sessionPeerFingerprintsProvider), container.read(clockProvider), scanConcurrency());
    }};

inline const Provider<AddressScanner> addressScannerProvider{
    "addressScannerProvider", [](ProviderContainer& container) {
        return std::make_shared<AddressScanner>(container.get(nearbyDevicesProvider),
                                                container.get(discoveryProbesProvider), scanConcurrency());
    }};

inline const Provider<ScanService> scanServiceProvider{
    "scanServiceProvider", [](ProviderContainer& container) {
        return std::make_shared<ScanService>(
            std::make_unique<ContainerScanEnvironment>(container), container.get(nearbyDevicesProvider),
            container.get(addressScannerProvider), container.get(endpointRefreshProvider),
            container.read(clockProvider));
    }};

// The endpoint refresh as the registry's callers name it.
QCoro::Task<> refreshKnownEndpoints(ProviderContainer& container, bool force = false);
