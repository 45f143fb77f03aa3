#include "network/scan/DiscoveryProviders.h"

#include "core/state/RunOnProvided.h"
#include "network/server/ServerService.h"

bool heartbeatPassAllowed(ProviderContainer& container) {
    return container.get(serverProvider).state().has_value() &&
           !container.get(endpointRefreshProvider).isRunning();
}

QCoro::Task<> refreshKnownEndpoints(ProviderContainer& container, bool force) {
    return runOnProvided(container, endpointRefreshProvider, &EndpointRefresh::refreshKnownEndpoints, force);
}
