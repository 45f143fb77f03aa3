/*
 * Turns each change signal of the network state into its own guarded restart task, from
 * construction until destruction.
 */
#include "app/NetworkChangeRestarts.h"

#include "core/async/EventBoundary.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "network/scan/NetworkServicesRestart.h"

namespace {

QCoro::Task<> restartDiscovery(Lazy<NetworkServicesRestart> networkServicesRestart) {
    // The service is resolved at a change, not at construction, and the local pointer keeps it
    // alive across the await.
    const std::shared_ptr<NetworkServicesRestart> restart = networkServicesRestart.get();
    co_await restart->restartNetworkServices();
}

} // namespace

NetworkChangeRestarts::NetworkChangeRestarts(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {
    NetworkStateNotifier* networkState = dependencies_.networkState.get();
    // The slot uses `this`, so the connection must not outlive this object; the destructor cuts
    // it.
    subscription_ = QObject::connect(networkState, &Notifier::changed, networkState, [this] {
        runGuarded(restartDiscovery(dependencies_.networkServicesRestart),
                   Logger(QStringLiteral("ScanService")),
                   QStringLiteral("Failed to restart network services"));
    });
}

NetworkChangeRestarts::~NetworkChangeRestarts() {
    QObject::disconnect(subscription_);
}
