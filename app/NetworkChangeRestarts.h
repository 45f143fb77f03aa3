#pragma once

#include "core/state/Lazy.h"

#include <QMetaObject>
#include <memory>

class NetworkServicesRestart;
class NetworkStateNotifier;

// Keeps discovery in step with this computer's addresses: every change of the network state after the
// value it found (the first reading included) restarts the discovery services. A failed restart is
// logged and goes no further.
class NetworkChangeRestarts {
public:
    struct Dependencies {
        // The addresses whose changes are followed.
        std::shared_ptr<NetworkStateNotifier> networkState;
        // The coalescing restart of discovery. The listener is made with the root view, before the
        // discovery services are built.
        Lazy<NetworkServicesRestart> networkServicesRestart;
    };

    explicit NetworkChangeRestarts(Dependencies dependencies);
    ~NetworkChangeRestarts();

    NetworkChangeRestarts(const NetworkChangeRestarts&) = delete;
    NetworkChangeRestarts& operator=(const NetworkChangeRestarts&) = delete;

private:
    Dependencies dependencies_;
    QMetaObject::Connection subscription_;
};
