#include "network/scan/DiscoveryProviders.h"

#include "network/server/ServerService.h"

bool heartbeatPassAllowed(ProviderContainer& container) {
    return container.get(serverProvider).state().has_value() &&
           !container.get(endpointRefreshProvider).isRunning();
}

QCoro::Task<> refreshKnownEndpoints(ProviderContainer& container, bool force) {
    const std::shared_ptr<EndpointRefresh> refresh = container.read(endpointRefreshProvider);
    QCoro::Task<> running = refresh->refreshKnownEndpoints(force);
    co_await std::move(running);
}
