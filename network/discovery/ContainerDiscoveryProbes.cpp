#include "network/discovery/ContainerDiscoveryProbes.h"

#include "network/discovery/DiscoveryHttpClient.h"
#include "network/registry/NearbyDevicesNotifier.h"

QCoro::Task<std::optional<Device>>
ContainerDiscoveryProbes::getInfo(QString ip, int port, std::optional<QString> expectedFingerprint) {
    // The client is made again when what it is built on changes; this request keeps its own.
    const std::shared_ptr<DiscoveryHttpClient> client = container_.read(discoveryHttpClientProvider);
    QCoro::Task<std::optional<Device>> request = client->getInfo(false, ip, port, expectedFingerprint);
    co_return co_await std::move(request);
}

QCoro::Task<std::optional<Device>>
ContainerDiscoveryProbes::probeAddress(QString ip, int port, std::optional<QString> expectedFingerprint) {
    const std::shared_ptr<NearbyDevicesNotifier> registry = container_.read(nearbyDevicesProvider);
    QCoro::Task<std::optional<Device>> probe = registry->probeAddress(ip, port, expectedFingerprint);
    co_return co_await std::move(probe);
}
