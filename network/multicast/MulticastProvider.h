#pragma once

#include "core/async/ClockProvider.h"
#include "network/multicast/ContainerMulticastEnvironment.h"
#include "network/multicast/MulticastService.h"
#include "network/multicast/SystemNetworkInterfaceSource.h"
#include "network/multicast/UdpMulticastSockets.h"

// Multicast announcements and the listener of the running program, on the system's sockets.
inline const Provider<MulticastService> multicastProvider{
    "multicastProvider", [](ProviderContainer& container) {
        return std::make_shared<MulticastService>(std::make_unique<ContainerMulticastEnvironment>(container),
                                                  std::make_unique<SystemNetworkInterfaceSource>(),
                                                  std::make_unique<UdpMulticastSocketFactory>(),
                                                  container.read(clockProvider));
    }};
