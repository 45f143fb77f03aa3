/*
 * Declares the settings provider with a factory that throws, so reading it before start-up
 * installs a service fails at once.
 */
#include "core/settings/PersistenceProvider.h"

#include "core/state/ProviderContainer.h"
#include "core/state/ProviderNotInitialized.h"

const Provider<PersistenceService> persistenceProvider{
    "persistenceProvider", [](ProviderContainer&) -> std::shared_ptr<PersistenceService> {
        throw ProviderNotInitialized("persistenceProvider not initialized");
    }};
