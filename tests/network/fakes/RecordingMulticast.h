#pragma once

#include "core/state/ProviderContainer.h"
#include "network/fakes/FakeMulticast.h"
#include "network/multicast/MulticastProvider.h"
#include "network/multicast/MulticastService.h"
#include "support/NetworkTestContainer.h"

#include <memory>
#include <vector>

// The program's multicast service over one fake interface and sockets that only record into `network`.
inline std::vector<ProviderOverride> recordingMulticastOverrides(std::shared_ptr<FakeNetwork> network) {
    return {overrideProvider<NetworkInterfaceSource>(networkInterfaceSourceProvider,
                                                     std::make_shared<FakeInterfaceSource>()),
            overrideProvider<MulticastSocketFactory>(
                multicastSocketFactoryProvider, std::make_shared<FakeSocketFactory>(std::move(network)))};
}

// The same service made in a test container of its own, for code that takes the service itself; the
// returned pointer keeps that container alive.
inline std::shared_ptr<MulticastService> recordingMulticast(std::shared_ptr<FakeNetwork> network) {
    auto program = std::make_shared<NetworkTestContainer>(recordingMulticastOverrides(std::move(network)));
    MulticastService* service = program->container->read(multicastProvider).get();
    return std::shared_ptr<MulticastService>(std::move(program), service);
}
