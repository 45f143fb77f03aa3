#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// A network interface as multicast uses it: its name, whether it can carry multicast now, and its IPv4
// addresses.
struct MulticastInterface {
    QString name;
    bool up = true;
    bool canMulticast = true;
    QList<QHostAddress> addresses;

    bool operator==(const MulticastInterface&) const = default;

    // The first IPv4 address that is not loopback; the one a datagram leaves from.
    QHostAddress firstUsableIpv4() const;
};

// The system's interfaces with their IPv4 addresses.
class NetworkInterfaceSource {
public:
    virtual ~NetworkInterfaceSource() = default;
    virtual QList<MulticastInterface> interfaces() const = 0;
};

// Whether the interface can be used for announcements: not a macOS peer-to-peer interface ("awdl",
// "llw"), up and multicast-capable (Linux also lists interfaces that are down), and with an IPv4
// address that is not loopback.
bool isMulticastInterface(const MulticastInterface& interface);

// The interfaces that are joined and sent on, in system order: loopback and link-local (169.254/16)
// addresses left out, interfaces left without an address dropped, then `isMulticastInterface`.
QList<MulticastInterface> usableMulticastInterfaces(const QList<MulticastInterface>& listed);
