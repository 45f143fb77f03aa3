/*
 * Filters a list of network interfaces down to those multicast can use, working on plain values
 * without asking the system.
 */
#include "network/multicast/MulticastInterface.h"

namespace {

bool isLinkLocalIpv4(const QHostAddress& address) {
    return address.isInSubnet(QHostAddress(QStringLiteral("169.254.0.0")), 16);
}

} // namespace

QHostAddress MulticastInterface::firstUsableIpv4() const {
    for (const QHostAddress& address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address;
    }
    // A null address says that none fits; `isMulticastInterface` tests for it.
    return QHostAddress();
}

bool isMulticastInterface(const MulticastInterface& interface) {
    const QString name = interface.name.toLower();
    if (name.startsWith(QLatin1String("awdl")) || name.startsWith(QLatin1String("llw")))
        return false;
    if (!interface.up || !interface.canMulticast)
        return false;
    return !interface.firstUsableIpv4().isNull();
}

QList<MulticastInterface> usableMulticastInterfaces(const QList<MulticastInterface>& listed) {
    QList<MulticastInterface> usable;
    for (const MulticastInterface& interface : listed) {
        MulticastInterface kept = interface;
        kept.addresses.clear();
        for (const QHostAddress& address : interface.addresses) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback() &&
                !isLinkLocalIpv4(address))
                kept.addresses.append(address);
        }
        if (!kept.addresses.isEmpty() && isMulticastInterface(kept))
            usable.append(kept);
    }
    return usable;
}
