#pragma once

#include "core/netstate/NetworkStateNotifier.h"
#include "core/state/ProviderContainer.h"
#include "core/state/RunOnProvided.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/scan/NetworkServicesRestart.h"

#include <QMetaObject>
#include <functional>
#include <qcoro/qcorotask.h>

// Keeps discovery in step with this computer's addresses: every change of the network state after the
// value it found (the first reading included) restarts the discovery services. A failed restart is
// logged and goes no further.
class NetworkChangeRestarts {
public:
    using Restart = std::function<QCoro::Task<>()>;

    NetworkChangeRestarts(NetworkStateNotifier& networkState, Restart restart);
    ~NetworkChangeRestarts();

    NetworkChangeRestarts(const NetworkChangeRestarts&) = delete;
    NetworkChangeRestarts& operator=(const NetworkChangeRestarts&) = delete;

private:
    Restart restart_;
    QMetaObject::Connection subscription_;
};

// Listens from its first read for as long as the container lives.
inline const Provider<NetworkChangeRestarts> networkChangeRestartsProvider{
    "networkChangeRestartsProvider", [](ProviderContainer& container) {
        return std::make_shared<NetworkChangeRestarts>(container.get(networkStateProvider), [&container] {
            return runOnProvided(container, networkServicesRestartProvider,
                                 &NetworkServicesRestart::restartNetworkServices);
        });
    }};
