#pragma once

#include "core/async/ClockProvider.h"
#include "network/mdns/AvahiDnsSdBackend.h"
#include "network/mdns/ContainerMdnsEnvironment.h"
#include "network/mdns/MdnsService.h"

// DNS-SD of the running program, on the Avahi daemon of the system bus.
inline const Provider<MdnsService> mdnsProvider{
    "mdnsProvider", [](ProviderContainer& container) {
        std::shared_ptr<Clock> clock = container.read(clockProvider);
        return std::make_shared<MdnsService>(std::make_unique<AvahiDnsSdBackend>(clock),
                                             std::make_unique<ContainerMdnsEnvironment>(container), clock);
    }};
