#pragma once

#include <QByteArrayView>
#include <vector>

// One change the kernel reported on a routing socket, reduced to what the network state cares about.
struct RtnetlinkEvent {
    enum class Kind { Ipv4AddressAdded, Ipv4AddressRemoved, LinkChanged, LinkRemoved };

    Kind kind = Kind::LinkChanged;
    int interfaceIndex = 0;

    bool operator==(const RtnetlinkEvent&) const = default;
};

// Reads one datagram of routing messages. IPv6 address changes and wireless link notices (which some
// drivers send many times a minute without any change of address) are left out; a truncated or
// malformed message ends the reading, keeping what came before it.
std::vector<RtnetlinkEvent> parseRtnetlinkMessages(QByteArrayView datagram);
