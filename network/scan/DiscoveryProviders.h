#pragma once

#include "core/state/Provider.h"

class AddressScanner;
class DiscoveryProbes;
class EndpointRefresh;
class Heartbeat;
class MissingFavoritesRetry;
class NetworkServicesRestart;
class ScanService;

// The discovery services of the running program beside the registry.

// The requests to peers: the registry's. Tests answer them from a table.
extern const Provider<DiscoveryProbes> discoveryProbesProvider;

// Its timer runs from its first read.
extern const Provider<Heartbeat> heartbeatProvider;

extern const Provider<EndpointRefresh> endpointRefreshProvider;

extern const Provider<AddressScanner> addressScannerProvider;

// Probes the paired favourites that a scan missed again, on the heartbeat's period.
extern const Provider<MissingFavoritesRetry> missingFavoritesRetryProvider;

// The smart and the quick scan.
extern const Provider<ScanService> scanServiceProvider;

// The restart of the discovery services after a network change or a wake.
extern const Provider<NetworkServicesRestart> networkServicesRestartProvider;
