#pragma once

#include "core/state/Provider.h"

class EndpointFingerprintCache;

// The program's one cache of the fingerprints endpoints presented and are expected to present.
extern const Provider<EndpointFingerprintCache> endpointFingerprintCacheProvider;
