/*
 * Forwards each call to what the container provides at that moment and caches nothing here. The
 * mDNS and multicast operations go through runOnProvided, which gets the provider and the member
 * function to run. The three queries read a service or its state directly and return without
 * waiting.
 */
#include "network/scan/ContainerNetworkServicesEnvironment.h"

#include "core/settings/SettingsNotifier.h"
#include "core/state/RunOnProvided.h"
#include "network/mdns/MdnsProvider.h"
#include "network/multicast/MulticastProvider.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/server/ServerService.h"

// Each operation holds its service while it waits, so that the service outlives the wait.

QCoro::Task<> ContainerNetworkServicesEnvironment::stopAdvertising() {
    return runOnProvided(container_, mdnsProvider, &MdnsService::stopAdvertising);
}

QCoro::Task<> ContainerNetworkServicesEnvironment::stopBrowse() {
    return runOnProvided(container_, mdnsProvider, &MdnsService::stopBrowse);
}

QCoro::Task<bool> ContainerNetworkServicesEnvironment::applyMulticastSettings() {
    return runOnProvided(container_, multicastProvider, &MulticastService::applyMulticastSettings);
}

QCoro::Task<> ContainerNetworkServicesEnvironment::refreshKnownEndpoints() {
    // The leading :: selects the free function; inside this class the plain name would find the
    // member, which takes no arguments. The container is passed on because that function looks up
    // what it needs itself.
    QCoro::Task<> refresh = ::refreshKnownEndpoints(container_, false);
    co_await std::move(refresh);
}

QCoro::Task<> ContainerNetworkServicesEnvironment::advertise(int port) {
    return runOnProvided(container_, mdnsProvider, &MdnsService::advertise, port);
}

QCoro::Task<> ContainerNetworkServicesEnvironment::startBrowse() {
    return runOnProvided(container_, mdnsProvider, &MdnsService::startBrowse);
}

// An empty result from the server is passed on unchanged, so callers must handle having no port.
std::optional<int> ContainerNetworkServicesEnvironment::serverPort() const {
    return container_.get(serverProvider).runningPort();
}

bool ContainerNetworkServicesEnvironment::discoverable() const {
    return container_.get(nearbyDevicesProvider).state().discoverable;
}

bool ContainerNetworkServicesEnvironment::mdnsScan() const {
    return container_.get(settingsProvider).state().mdnsScan;
}
