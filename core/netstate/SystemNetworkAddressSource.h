#pragma once

#include "core/netstate/NetworkAddressSource.h"

// The interfaces of the operating system; the Wi-Fi address is the first private IPv4 address of an
// interface of the wireless kind.
class SystemNetworkAddressSource : public NetworkAddressSource {
public:
    std::optional<QString> wifiIp() override;
    std::vector<InterfaceAddress> listInterfaceAddresses() override;
};
