/*
 * Builds the generator with the clock that the same container provides, which supplies the time
 * part of each id.
 */
#include "network/pairing/PairingIdGeneratorProvider.h"

#include "core/async/ClockProvider.h"
#include "core/state/ProviderContainer.h"
#include "network/pairing/PairingIdGenerator.h"

const Provider<PairingIdGenerator> pairingIdGeneratorProvider{
    "pairingIdGeneratorProvider", [](ProviderContainer& container) {
        return std::make_shared<PairingIdGenerator>(container.read(clockProvider));
    }};
