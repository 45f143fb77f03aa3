#pragma once

#include "core/state/Provider.h"

struct StoredSecurityContext;

// This installation's identity, read from the store on first use and never changed afterwards.
extern const Provider<StoredSecurityContext> securityProvider;
