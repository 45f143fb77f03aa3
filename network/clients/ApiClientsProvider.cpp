/*
 * Assembles the shared clients from the stored key and certificate, which are turned into a TLS
 * identity first, and from the container's cache and clock.
 */
#include "network/clients/ApiClientsProvider.h"

#include "core/async/ClockProvider.h"
#include "core/identity/SecurityProvider.h"
#include "core/identity/StoredSecurityContext.h"
#include "core/state/ProviderContainer.h"
#include "network/clients/ApiClients.h"
#include "network/tls/EndpointFingerprintCacheProvider.h"

const Provider<ApiClients> apiClientsProvider{
    "apiClientsProvider", [](ProviderContainer& container) {
        const StoredSecurityContext& own = container.get(securityProvider);
        // PEM is plain ASCII text, so the Latin-1 conversion loses nothing.
        const TlsIdentity identity = TlsIdentity::fromPem(rsaPrivateKeyPem(own.privateKey).toLatin1(),
                                                          certificatePem(own.certificate).toLatin1());
        return std::make_shared<ApiClients>(ApiClients::create(
            identity, container.read(endpointFingerprintCacheProvider), container.read(clockProvider)));
    }};
