#include "network/discovery/ContainerDiscoveryProbes.h"

#include "core/state/RunOnProvided.h"
#include "network/discovery/DiscoveryHttpClient.h"
#include "network/registry/NearbyDevicesNotifier.h"

QCoro::Task<std::optional<Device>>
ContainerDiscoveryProbes::getInfo(QString ip, int port, std::optional<QString> expectedFingerprint) {
    // The client is made again when what it is built on changes; this request keeps its own.
    return runOnProvided(container_, discoveryHttpClientProvider, &DiscoveryHttpClient::getInfo, false, ip,
                         port, expectedFingerprint);
}

QCoro::Task<std::optional<Device>>
ContainerDiscoveryProbes::probeAddress(QString ip, int port, std::optional<QString> expectedFingerprint) {
    return runOnProvided(container_, nearbyDevicesProvider, &NearbyDevicesNotifier::probeAddress, ip, port,
                         expectedFingerprint);
}
