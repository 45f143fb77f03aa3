#pragma once

#include "core/state/Provider.h"

class PairingIdGenerator;

// The one generator of pairing ids, so that no two ids of this run repeat.
extern const Provider<PairingIdGenerator> pairingIdGeneratorProvider;
