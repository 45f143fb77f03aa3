/*
 * Builds the network log with the clock read from the same container, which later stamps each
 * entry.
 */
#include "core/netlog/NetworkLogProvider.h"

#include "core/async/ClockProvider.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "core/state/ProviderContainer.h"

const Provider<NetworkLogNotifier> networkLogProvider{
    "networkLogProvider",
    [](ProviderContainer& c) { return std::make_shared<NetworkLogNotifier>(c.read(clockProvider)); }};
