#pragma once

#include "core/identity/StoredSecurityContext.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PersistenceService.h"

// This installation's identity, read from the store on first use and never changed afterwards.
inline const Provider<StoredSecurityContext> securityProvider{
    "securityProvider", [](ProviderContainer& container) {
        return std::make_shared<StoredSecurityContext>(
            container.get(persistenceProvider).getSecurityContext());
    }};
