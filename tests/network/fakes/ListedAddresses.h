/*
 * Reads a list that the test can edit afresh at each call, so changing it imitates a move to
 * another network; no Wi-Fi address is ever reported.
 */
#pragma once

#include "core/netstate/NetworkAddressSource.h"

#include <QStringList>
#include <vector>

// This computer's addresses from a list, all on one wired interface.
class ListedAddresses : public NetworkAddressSource {
public:
    std::optional<QString> wifiIp() override { return std::nullopt; }
    std::vector<InterfaceAddress> listInterfaceAddresses() override {
        std::vector<InterfaceAddress> listed;
        for (const QString& address : addresses)
            listed.push_back(InterfaceAddress{QStringLiteral("eth0"), address, false});
        return listed;
    }

    QStringList addresses{QStringLiteral("192.168.1.2")};
};
