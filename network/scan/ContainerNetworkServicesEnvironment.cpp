#include "network/scan/ContainerNetworkServicesEnvironment.h"

#include "core/settings/SettingsNotifier.h"
#include "network/mdns/MdnsProvider.h"
#include "network/multicast/MulticastProvider.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/server/ServerService.h"

// Each operation holds its service while it waits, so that the service outlives the wait.

QCoro::Task<> ContainerNetworkServicesEnvironment::stopAdvertising() {
    const std::shared_ptr<MdnsService> mdns = container_.read(mdnsProvider);
    QCoro::Task<> stop = mdns->stopAdvertising();
    co_await std::move(stop);
}

QCoro::Task<> ContainerNetworkServicesEnvironment::stopBrowse() {
    const std::shared_ptr<MdnsService> mdns = container_.read(mdnsProvider);
    QCoro::Task<> stop = mdns->stopBrowse();
    co_await std::move(stop);
}

QCoro::Task<bool> ContainerNetworkServicesEnvironment::applyMulticastSettings() {
    const std::shared_ptr<MulticastService> multicast = container_.read(multicastProvider);
    QCoro::Task<bool> apply = multicast->applyMulticastSettings();
    co_return co_await std::move(apply);
}

QCoro::Task<> ContainerNetworkServicesEnvironment::refreshKnownEndpoints() {
    QCoro::Task<> refresh = ::refreshKnownEndpoints(container_, false);
    co_await std::move(refresh);
}

QCoro::Task<> ContainerNetworkServicesEnvironment::advertise(int port) {
    const std::shared_ptr<MdnsService> mdns = container_.read(mdnsProvider);
    QCoro::Task<> start = mdns->advertise(port);
    co_await std::move(start);
}

QCoro::Task<> ContainerNetworkServicesEnvironment::startBrowse() {
    const std::shared_ptr<MdnsService> mdns = container_.read(mdnsProvider);
    QCoro::Task<> start = mdns->startBrowse();
    co_await std::move(start);
}

std::optional<int> ContainerNetworkServicesEnvironment::serverPort() const {
    const std::optional<ServerState>& server = container_.get(serverProvider).state();
    if (!server)
        return std::nullopt;
    return server->port;
}

bool ContainerNetworkServicesEnvironment::discoverable() const {
    return container_.get(nearbyDevicesProvider).state().discoverable;
}

bool ContainerNetworkServicesEnvironment::mdnsScan() const {
    return container_.get(settingsProvider).state().mdnsScan;
}
