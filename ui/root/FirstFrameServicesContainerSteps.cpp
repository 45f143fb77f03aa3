/*
 * Backs the start-up steps with services that are looked up in the container when a step is
 * called. The network refresh is a dispatched action without a wait; the other steps return a
 * task, and the one for the overlay completes at once.
 */
#include "ui/root/FirstFrameServicesContainerSteps.h"

#include "core/autostart/AutoStart.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "core/state/RunOnProvided.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/scan/ScanService.h"
#include "network/server/ServerProvider.h"
#include "network/server/ServerService.h"

QCoro::Task<> FirstFrameServicesContainerSteps::applySystemUiOverlay() {
    co_return;
}

void FirstFrameServicesContainerSteps::refreshNetworkState() {
    container_.get(networkStateProvider).dispatch(RefreshNetworkStateAction{});
}

QCoro::Task<> FirstFrameServicesContainerSteps::startServerFromSettings() {
    const std::shared_ptr<ServerService> server = container_.read(serverProvider);
    // The resulting state is dropped: only an exception tells the caller that the start failed.
    QCoro::Task<std::optional<ServerState>> start = server->startFromSettings();
    co_await std::move(start);
}

QCoro::Task<> FirstFrameServicesContainerSteps::smartScan(bool light) {
    return runOnProvided(container_, scanServiceProvider, &ScanService::smartScan, light, false);
}

QCoro::Task<> FirstFrameServicesContainerSteps::applyAutostart(bool enable) {
    // The leading :: picks the free function; without it the name would find this method, which
    // would call itself without end.
    co_await ::applyAutostart(enable);
}
