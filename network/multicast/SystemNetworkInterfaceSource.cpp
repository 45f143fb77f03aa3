/*
 * Turns Qt's list of network interfaces into the plain records the multicast filters work on,
 * leaving out addresses that are not IPv4.
 */
#include "network/multicast/SystemNetworkInterfaceSource.h"

#include <QNetworkInterface>

QList<MulticastInterface> SystemNetworkInterfaceSource::interfaces() const {
    QList<MulticastInterface> listed;
    for (const QNetworkInterface& system : QNetworkInterface::allInterfaces()) {
        MulticastInterface interface;
        interface.name = system.name();
        interface.up = system.flags().testFlag(QNetworkInterface::IsUp);
        interface.canMulticast = system.flags().testFlag(QNetworkInterface::CanMulticast);
        for (const QNetworkAddressEntry& entry : system.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                interface.addresses.append(entry.ip());
        }
        // Interfaces that are down or have no IPv4 address are listed too;
        // `usableMulticastInterfaces` drops them.
        listed.append(interface);
    }
    return listed;
}
