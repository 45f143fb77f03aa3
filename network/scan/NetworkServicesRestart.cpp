#include "network/scan/NetworkServicesRestart.h"

#include "core/state/RunOnProvided.h"
NetworkServicesRestart::NetworkServicesRestart(std::unique_ptr<NetworkServicesEnvironment> environment)
    : environment_(std::move(environment))
    , restarts_([this] { return restartNetworkServicesOnce(); }) {}

QCoro::Task<> NetworkServicesRestart::restartNetworkServicesOnce() {
    const Lifetime::Guard alive = lifetime_.guard();
    NetworkServicesEnvironment& environment = *environment_;
    co_await environment.stopAdvertising();
    if (!alive.alive())
        co_return;
    co_await environment.stopBrowse();
    if (!alive.alive())
        co_return;
    const bool listening = co_await environment.applyMulticastSettings();
    if (!alive.alive())
        co_return;
    // Without the listener no announcement brings the known devices' new endpoints, so they are asked.
    if (!listening) {
        co_await environment.refreshKnownEndpoints();
        if (!alive.alive())
            co_return;
    }
    const std::optional<int> port = environment.serverPort();
    if (!port || !environment.discoverable() || !environment.mdnsScan())
        co_return;
    co_await environment.advertise(*port);
    if (!alive.alive())
        co_return;
    co_await environment.startBrowse();
}

QCoro::Task<> restartNetworkServices(ProviderContainer& container) {
    return runOnProvided(container, networkServicesRestartProvider,
                         &NetworkServicesRestart::restartNetworkServices);
}
