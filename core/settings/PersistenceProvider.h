#pragma once

#include "core/state/ProviderContainer.h"
#include "core/state/ProviderNotInitialized.h"

class PersistenceService;

// The opened settings store; start-up initialises it and installs it here.
inline const Provider<PersistenceService> persistenceProvider{
    "persistenceProvider", [](ProviderContainer&) -> std::shared_ptr<PersistenceService> {
        throw ProviderNotInitialized("persistenceProvider not initialized");
    }};
