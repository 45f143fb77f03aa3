#pragma once

#include "core/state/Provider.h"

class NetworkLogNotifier;

// The user-visible history of what discovery, the server and the sessions did.
extern const Provider<NetworkLogNotifier> networkLogProvider;
