/*
 * Makes the three clients from one identity, cache and clock, so a fingerprint registered in the
 * cache is shared by them all.
 */
#include "network/clients/ApiClients.h"

using namespace std::chrono_literals;

ApiClients ApiClients::create(const TlsIdentity& identity, std::shared_ptr<EndpointFingerprintCache> cache,
                              std::shared_ptr<Clock> clock) {
    // The probe client names no send time-out and so gets its connect time-out, 2 s.
    return ApiClients{createApiClient(2s, identity, cache, clock, 2s),
                      createApiClient(5s, identity, cache, clock, 360s, 30s),
                      createApiClient(5s, identity, cache, clock, 120s, 30s, 30s)};
}
