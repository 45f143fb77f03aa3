#pragma once

#include "core/state/Provider.h"

class PairingService;

// Pairing this device with another installation.
extern const Provider<PairingService> pairingProvider;
