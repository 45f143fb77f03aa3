/*
 * Builds the cache on the clock read from the same container, so expectations expire by the clock
 * that clockProvider supplies.
 */
#include "network/tls/EndpointFingerprintCacheProvider.h"

#include "core/async/ClockProvider.h"
#include "core/state/ProviderContainer.h"
#include "network/tls/EndpointFingerprintCache.h"

const Provider<EndpointFingerprintCache> endpointFingerprintCacheProvider{
    "endpointFingerprintCacheProvider", [](ProviderContainer& container) {
        return std::make_shared<EndpointFingerprintCache>(container.read(clockProvider));
    }};
