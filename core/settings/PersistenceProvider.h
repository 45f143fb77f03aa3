#pragma once

#include "core/state/Provider.h"

class PersistenceService;

// The opened settings store; start-up initialises it and installs it here.
extern const Provider<PersistenceService> persistenceProvider;
