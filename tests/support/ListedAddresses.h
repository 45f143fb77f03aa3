#pragma once

#include "core/netstate/NetworkAddressSource.h"

#include <QString>
#include <optional>
#include <vector>

// The interfaces of a machine with one wired address, which a test may change.
class ListedAddresses : public NetworkAddressSource {
public:
    std::optional<QString> wifiIp() override { return std::nullopt; }
    std::vector<InterfaceAddress> listInterfaceAddresses() override { return addresses; }

    std::vector<InterfaceAddress> addresses{{QStringLiteral("eth0"), QStringLiteral("192.168.1.20"), false}};
};
