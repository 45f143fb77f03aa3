/*
 * Flattens Qt's interface list into one entry per address and picks the Wi-Fi address out of a
 * list built the same way, anew on each call.
 */
#include "core/netstate/SystemNetworkAddressSource.h"

#include "core/netstate/Ipv4Text.h"

#include <QNetworkInterface>

std::optional<QString> SystemNetworkAddressSource::wifiIp() {
    for (const InterfaceAddress& entry : listInterfaceAddresses()) {
        // A wireless interface usually lists IPv6 addresses too; the private IPv4 test passes over
        // them.
        if (entry.isWifi && isPrivateIpv4(entry.address))
            return entry.address;
    }
    return std::nullopt;
}

std::vector<InterfaceAddress> SystemNetworkAddressSource::listInterfaceAddresses() {
    std::vector<InterfaceAddress> addresses;
    for (const QNetworkInterface& networkInterface : QNetworkInterface::allInterfaces()) {
        const bool wifi = networkInterface.type() == QNetworkInterface::Wifi;
        for (const QNetworkAddressEntry& entry : networkInterface.addressEntries())
            addresses.push_back(InterfaceAddress{networkInterface.name(), entry.ip().toString(), wifi});
    }
    return addresses;
}
