#pragma once

#include "core/netstate/InterfaceAddress.h"

#include <QString>
#include <optional>
#include <vector>

// Where this computer's addresses come from: the operating system, or a fixed list in tests.
// Both operations may throw when the platform cannot be asked.
class NetworkAddressSource {
public:
    virtual ~NetworkAddressSource() = default;

    // The IPv4 address of the Wi-Fi connection, if any.
    virtual std::optional<QString> wifiIp() = 0;
    // One entry per address of every interface the platform lists, in its order.
    virtual std::vector<InterfaceAddress> listInterfaceAddresses() = 0;
};
