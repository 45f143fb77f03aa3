/*
 * Fetches the identity from the persistence service when the provider is built and hands it out as
 * a shared object.
 */
#include "core/identity/SecurityProvider.h"

#include "core/identity/StoredSecurityContext.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PersistenceService.h"
#include "core/state/ProviderContainer.h"

const Provider<StoredSecurityContext> securityProvider{
    "securityProvider", [](ProviderContainer& container) {
        return std::make_shared<StoredSecurityContext>(
            container.get(persistenceProvider).getSecurityContext());
    }};
