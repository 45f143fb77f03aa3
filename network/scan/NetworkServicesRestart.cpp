/*
 * Runs one restart as a fixed sequence: stop DNS-SD, apply the multicast settings, refresh the
 * known endpoints if there is no listener, then bring DNS-SD back if allowed. The coalescer calls
 * this pass for each folded request.
 */
#include "network/scan/NetworkServicesRestart.h"

#include "core/settings/SettingsNotifier.h"
#include "network/mdns/MdnsService.h"
#include "network/multicast/MulticastService.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/scan/EndpointRefresh.h"
#include "network/server/ServerService.h"

// The coalescer calls back through this, so the object must stay where it was built.
NetworkServicesRestart::NetworkServicesRestart(Dependencies dependencies)
    : dependencies_(std::move(dependencies))
    , restarts_([this] { return restartNetworkServicesOnce(); }) {}

// Each step holds its service while it waits, so that the service outlives the wait.
QCoro::Task<> NetworkServicesRestart::restartNetworkServicesOnce() {
    const Lifetime::Guard alive = lifetime_.guard();
    // A reference into this object, hence the lifetime check after a wait and before its next use.
    const Dependencies& in = dependencies_;
    {
        const std::shared_ptr<MdnsService> mdns = in.mdns.get();
        QCoro::Task<> advertising = mdns->stopAdvertising();
        co_await std::move(advertising);
        if (!alive.alive())
            co_return;
        QCoro::Task<> browsing = mdns->stopBrowse();
        co_await std::move(browsing);
        if (!alive.alive())
            co_return;
    }
    const std::shared_ptr<MulticastService> multicast = in.multicast.get();
    QCoro::Task<bool> applying = multicast->applyMulticastSettings();
    const bool listening = co_await std::move(applying);
    if (!alive.alive())
        co_return;
    // Without the listener no announcement brings the known devices' new endpoints, so they are asked.
    if (!listening) {
        const std::shared_ptr<EndpointRefresh> refresh = in.endpointRefresh.get();
        // Unforced, so a refresh that ended less than 20 s ago is not repeated.
        QCoro::Task<> refreshing = refresh->refreshKnownEndpoints(false);
        co_await std::move(refreshing);
        if (!alive.alive())
            co_return;
    }
    // Read only now, after the waits, so that a server stopped or a setting changed during the
    // pass still counts.
    const std::optional<int> port = in.server.get()->runningPort();
    if (!port || !in.registry.get()->state().discoverable || !in.settings->state().mdnsScan)
        co_return;
    const std::shared_ptr<MdnsService> mdns = in.mdns.get();
    QCoro::Task<> advertising = mdns->advertise(*port);
    co_await std::move(advertising);
    if (!alive.alive())
        co_return;
    QCoro::Task<> browsing = mdns->startBrowse();
    co_await std::move(browsing);
}
