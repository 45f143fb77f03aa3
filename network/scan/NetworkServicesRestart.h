#pragma once

#include "core/async/Coalescer.h"
#include "core/async/Lifetime.h"
#include "core/state/Lazy.h"

#include <cstdint>
#include <memory>
#include <qcoro/qcorotask.h>

class EndpointRefresh;
class MdnsService;
class MulticastService;
class NearbyDevicesNotifier;
class ServerService;
class SettingsNotifier;

// Restarts the discovery services after the network changed or the computer woke: DNS-SD stops, the
// multicast listener follows the settings, and DNS-SD comes back when the server runs, discovery is on
// and DNS-SD scanning is on. Restarts are folded: one pass runs at a time, and however many requests
// arrive during a pass, exactly one more pass serves them all.
class NetworkServicesRestart {
public:
    struct Dependencies {
        // Stopped, and advertised and browsed again when allowed; made only once DNS-SD is used.
        Lazy<MdnsService> mdns;
        // Its listener follows the settings.
        Lazy<MulticastService> multicast;
        // Without the listener the known devices are asked for their endpoints; it comes with the
        // heartbeat.
        Lazy<EndpointRefresh> endpointRefresh;
        // DNS-SD comes back only while the server runs, on its port.
        Lazy<ServerService> server;
        // ... and while discovery is on,
        Lazy<NearbyDevicesNotifier> registry;
        // ... and DNS-SD scanning is on.
        std::shared_ptr<SettingsNotifier> settings;
    };

    explicit NetworkServicesRestart(Dependencies dependencies);

    // Completes when no further restart is pending. A failed pass with no newer request fails every
    // caller it was serving; with a newer one the failure is dropped and the pass runs again.
    QCoro::Task<> restartNetworkServices() { return restarts_.request(); }
    // One pass, on its own.
    QCoro::Task<> restartNetworkServicesOnce();

    bool isRunning() const { return restarts_.isRunning(); }
    std::uint64_t passesStarted() const { return restarts_.passesStarted(); }

private:
    Dependencies dependencies_;
    Lifetime lifetime_;
    Coalescer restarts_;
};
