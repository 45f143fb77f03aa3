/*
 * Wires the notifier to the system's address source, the container's clock and an rtnetlink
 * watcher. The watcher is passed as a factory, so its socket is opened only once watching starts.
 */
#include "core/netstate/NetworkStateProvider.h"

#include "core/async/ClockProvider.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "core/netstate/RtnetlinkWatcher.h"
#include "core/netstate/SystemNetworkAddressSource.h"
#include "core/state/ProviderContainer.h"

const Provider<NetworkStateNotifier> networkStateProvider{
    "networkStateProvider", [](ProviderContainer& c) {
        return std::make_shared<NetworkStateNotifier>(std::make_shared<SystemNetworkAddressSource>(),
                                                      c.read(clockProvider),
                                                      [] { return std::make_unique<RtnetlinkWatcher>(); });
    }};
