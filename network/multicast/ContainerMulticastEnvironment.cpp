/*
 * Answers the questions multicast code asks about the program by looking up a provider in the
 * state container and forwarding the call to it. Nothing is kept between calls, so a change in
 * settings, server or registry state shows at the next one. The plain methods go through `get`,
 * while the two coroutines go through `runOnProvided`, which is handed the container, the provider
 * and the member function to run.
 */
#include "network/multicast/ContainerMulticastEnvironment.h"

#include "core/identity/SecurityProvider.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/RunOnProvided.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/server/ServerService.h"

QString ContainerMulticastEnvironment::ownFingerprint() const {
    return container_.get(securityProvider).certificateHash;
}

MulticastEnvironment::Settings ContainerMulticastEnvironment::settings() const {
    const SettingsState& settings = container_.get(settingsProvider).state();
    // The multicast port stays optional, so that `effectivePort` can choose: unset with server
    // port 5000 gives 5000.
    return Settings{settings.multicastGroup, settings.multicastPort, settings.port, settings.multicastScan};
}

std::optional<int> ContainerMulticastEnvironment::serverPort() const {
    return container_.get(serverProvider).runningPort();
}

bool ContainerMulticastEnvironment::discoverable() const {
    return container_.get(nearbyDevicesProvider).state().discoverable;
}

void ContainerMulticastEnvironment::addLog(const QString& line) {
    container_.get(networkLogProvider).addLog(line);
}

bool ContainerMulticastEnvironment::removeDevice(const QString& ip, const QString& fingerprint) {
    return container_.get(nearbyDevicesProvider).removeDevice(ip, fingerprint);
}

void ContainerMulticastEnvironment::markUdpPresence(const QString& fingerprint) {
    container_.get(nearbyDevicesProvider).markUdpPresence(fingerprint);
}

QCoro::Task<std::optional<Device>> ContainerMulticastEnvironment::hello(QString ip, int port,
                                                                        QString expectedFingerprint) {
    return runOnProvided(container_, nearbyDevicesProvider, &NearbyDevicesNotifier::hello, ip, port,
                         expectedFingerprint);
}

QCoro::Task<> ContainerMulticastEnvironment::refreshKnownEndpoints() {
    // The trailing `true` is the argument for `refreshKnownEndpoints` and asks for the forced
    // refresh the interface promises.
    return runOnProvided(container_, endpointRefreshProvider, &EndpointRefresh::refreshKnownEndpoints, true);
}
