#pragma once

#include "core/state/Provider.h"

class OwnDeviceNotifier;

// This computer as a Device, following the network state and the server.
extern const Provider<OwnDeviceNotifier> ownDeviceProvider;
