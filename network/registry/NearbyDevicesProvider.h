#pragma once

#include "core/state/Provider.h"

class NearbyDevicesNotifier;

// The registry of the other installations reachable now.
extern const Provider<NearbyDevicesNotifier> nearbyDevicesProvider;
