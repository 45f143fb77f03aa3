#pragma once

#include "core/state/Provider.h"

struct ApiClients;

// Built from this device's identity, which never changes while the program runs, and the program's one
// fingerprint cache.
extern const Provider<ApiClients> apiClientsProvider;
