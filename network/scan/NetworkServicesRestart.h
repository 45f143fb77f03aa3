#pragma once

#include "core/async/Coalescer.h"
#include "core/async/Lifetime.h"
#include "core/state/ProviderContainer.h"
#include "network/scan/ContainerNetworkServicesEnvironment.h"
#include "network/scan/NetworkServicesEnvironment.h"

#include <cstdint>
#include <memory>
#include <qcoro/qcorotask.h>

// Restarts the discovery services after the network changed or the computer woke: DNS-SD stops, the
// multicast listener follows the settings, and DNS-SD comes back when the server runs, discovery is on
// and DNS-SD scanning is on. Restarts are folded: one pass runs at a time, and however many requests
// arrive during a pass, exactly one more pass serves them all.
class NetworkServicesRestart {
public:
    explicit NetworkServicesRestart(std::unique_ptr<NetworkServicesEnvironment> environment);

    // Completes when no further restart is pending. A failed pass with no newer request fails every
    // caller it was serving; with a newer one the failure is dropped and the pass runs again.
    QCoro::Task<> restartNetworkServices() { return restarts_.request(); }
    // One pass, on its own.
    QCoro::Task<> restartNetworkServicesOnce();

    bool isRunning() const { return restarts_.isRunning(); }
    std::uint64_t passesStarted() const { return restarts_.passesStarted(); }

private:
    std::unique_ptr<NetworkServicesEnvironment> environment_;
    Lifetime lifetime_;
    Coalescer restarts_;
};

inline const Provider<NetworkServicesRestart> networkServicesRestartProvider{
    "networkServicesRestartProvider", [](ProviderContainer& container) {
        return std::make_shared<NetworkServicesRestart>(
            std::make_unique<ContainerNetworkServicesEnvironment>(container));
    }};

// The restart as its callers name it.
QCoro::Task<> restartNetworkServices(ProviderContainer& container);
