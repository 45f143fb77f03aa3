#include "network/multicast/ContainerMulticastEnvironment.h"

#include "core/identity/SecurityProvider.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "core/settings/SettingsNotifier.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/server/ServerService.h"

QString ContainerMulticastEnvironment::ownFingerprint() const {
    return container_.get(securityProvider).certificateHash;
}

MulticastEnvironment::Settings ContainerMulticastEnvironment::settings() const {
    const SettingsState& settings = container_.get(settingsProvider).state();
    return Settings{settings.multicastGroup, settings.multicastPort, settings.port, settings.multicastScan};
}

std::optional<int> ContainerMulticastEnvironment::serverPort() const {
    const std::optional<ServerState>& server = container_.get(serverProvider).state();
    if (!server)
        return std::nullopt;
    return server->port;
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
    const std::shared_ptr<NearbyDevicesNotifier> registry = container_.read(nearbyDevicesProvider);
    QCoro::Task<std::optional<Device>> introduction = registry->hello(ip, port, expectedFingerprint);
    co_return co_await std::move(introduction);
}

QCoro::Task<> ContainerMulticastEnvironment::refreshKnownEndpoints() {
    const std::shared_ptr<EndpointRefresh> refresh = container_.read(endpointRefreshProvider);
    QCoro::Task<> running = refresh->refreshKnownEndpoints(true);
    co_await std::move(running);
}
