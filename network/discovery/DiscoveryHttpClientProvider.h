#pragma once

#include "core/state/Provider.h"

class DiscoveryHttpClient;

// The two requests that confirm a peer over TLS.
extern const Provider<DiscoveryHttpClient> discoveryHttpClientProvider;
