#pragma once

#include "core/state/Provider.h"

class NetworkStateNotifier;

// This computer's addresses, read from the system and followed through rtnetlink.
extern const Provider<NetworkStateNotifier> networkStateProvider;
