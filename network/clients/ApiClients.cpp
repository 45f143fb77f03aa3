#include "network/clients/ApiClients.h"

#include "core/async/ClockProvider.h"
#include "core/identity/SecurityProvider.h"

using namespace std::chrono_literals;

ApiClients ApiClients::create(const TlsIdentity& identity, std::shared_ptr<EndpointFingerprintCache> cache,
                              std::shared_ptr<Clock> clock) {
    return ApiClients{createApiClient(2s, identity, cache, clock, 2s),
                      createApiClient(5s, identity, cache, clock, 360s, 30s),
                      createApiClient(5s, identity, cache, clock, 120s, 30s, 30s)};
}

const Provider<ApiClients> apiClientsProvider{
    "apiClientsProvider", [](ProviderContainer& container) {
        const StoredSecurityContext& own = container.get(securityProvider);
        const TlsIdentity identity = TlsIdentity::fromPem(rsaPrivateKeyPem(own.privateKey).toLatin1(),
                                                          certificatePem(own.certificate).toLatin1());
        return std::make_shared<ApiClients>(ApiClients::create(
            identity, container.read(endpointFingerprintCacheProvider), container.read(clockProvider)));
    }};
