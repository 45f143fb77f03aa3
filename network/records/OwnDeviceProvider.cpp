/*
 * Wires the notifier for the own device to its sources.
 */
#include "network/records/OwnDeviceProvider.h"

#include "core/identity/SecurityProvider.h"
#include "core/identity/StoredSecurityContext.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "core/netstate/NetworkStateProvider.h"
#include "core/state/ProviderContainer.h"
#include "network/records/DeviceInfoProvider.h"
#include "network/records/OwnDeviceNotifier.h"
#include "network/server/ServerProvider.h"

const Provider<OwnDeviceNotifier> ownDeviceProvider{
    "ownDeviceProvider", [](ProviderContainer& container) {
        // The network state and the server are passed as notifiers to be followed; the device
        // description and the certificate hash are values taken once, when the notifier is built.
        return std::make_shared<OwnDeviceNotifier>(
            container.read(networkStateProvider), container.read(serverProvider),
            container.get(deviceInfoProvider), container.get(securityProvider).certificateHash);
    }};
