/*
 * Walks the messages of one netlink datagram by their length fields and turns IPv4 address and
 * link notices into events, in the order received. For new-link messages a second walk, over the
 * attributes, looks for the wireless marker. Both walks check each length against the bytes left
 * before moving on.
 */
#include "core/netstate/RtnetlinkEvent.h"

#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace {

// Rounds up to the 4-byte netlink boundary: 17 becomes (17 + 3) & ~3 = 20, while 16 stays 16.
constexpr std::size_t align(std::size_t length) {
    return (length + NLMSG_ALIGNTO - 1) & ~std::size_t(NLMSG_ALIGNTO - 1);
}

template <class T> bool readStruct(const char* data, std::size_t available, T& out) {
    if (available < sizeof(T))
        return false;
    // Copied rather than cast, since a position in a byte buffer need not be aligned for T.
    std::memcpy(&out, data, sizeof(T));
    return true;
}

bool hasWirelessAttribute(const char* attributes, std::size_t length) {
    std::size_t offset = 0;
    // The lengths are unsigned: if offset passed length, the subtraction would wrap to a huge
    // value, which the check after each step prevents.
    while (length - offset >= sizeof(rtattr)) {
        rtattr attribute{};
        std::memcpy(&attribute, attributes + offset, sizeof(attribute));
        // A length of 0 would leave offset where it is and repeat the loop forever.
        if (attribute.rta_len < sizeof(rtattr) || attribute.rta_len > length - offset)
            return false;
        if (attribute.rta_type == IFLA_WIRELESS)
            return true;
        offset += align(attribute.rta_len);
        if (offset > length)
            return false;
    }
    return false;
}

} // namespace

std::vector<RtnetlinkEvent> parseRtnetlinkMessages(QByteArrayView datagram) {
    std::vector<RtnetlinkEvent> events;
    const char* data = datagram.data();
    const std::size_t size = static_cast<std::size_t>(datagram.size());
    const std::size_t headerLength = align(sizeof(nlmsghdr));
    std::size_t offset = 0;
    while (size - offset >= sizeof(nlmsghdr)) {
        nlmsghdr header{};
        std::memcpy(&header, data + offset, sizeof(header));
        // nlmsg_len counts the header too, so a smaller value would make payloadLength wrap below.
        if (header.nlmsg_len < headerLength || header.nlmsg_len > size - offset)
            break;
        if (header.nlmsg_type == NLMSG_DONE)
            break;
        const char* payload = data + offset + headerLength;
        const std::size_t payloadLength = header.nlmsg_len - headerLength;
        switch (header.nlmsg_type) {
        case RTM_NEWADDR:
        case RTM_DELADDR: {
            ifaddrmsg address{};
            if (readStruct(payload, payloadLength, address) && address.ifa_family == AF_INET)
                events.push_back(RtnetlinkEvent{header.nlmsg_type == RTM_NEWADDR
                                                    ? RtnetlinkEvent::Kind::Ipv4AddressAdded
                                                    : RtnetlinkEvent::Kind::Ipv4AddressRemoved,
                                                static_cast<int>(address.ifa_index)});
            break;
        }
        case RTM_NEWLINK:
        case RTM_DELLINK: {
            ifinfomsg link{};
            if (!readStruct(payload, payloadLength, link))
                break;
            const std::size_t attributesOffset = align(sizeof(ifinfomsg));
            // Only new-link notices are dropped for the wireless attribute; a removed link is
            // reported either way. The break leaves the switch, so the messages after it are still
            // read.
            if (header.nlmsg_type == RTM_NEWLINK && payloadLength > attributesOffset &&
                hasWirelessAttribute(payload + attributesOffset, payloadLength - attributesOffset))
                break;
            events.push_back(RtnetlinkEvent{header.nlmsg_type == RTM_NEWLINK
                                                ? RtnetlinkEvent::Kind::LinkChanged
                                                : RtnetlinkEvent::Kind::LinkRemoved,
                                            link.ifi_index});
            break;
        }
        default:
            break;
        }
        offset += align(header.nlmsg_len);
        // The last message may come without its padding: with 30 bytes left and nlmsg_len 30 the
        // step is 32, and the walk ends with that message's event kept.
        if (offset > size)
            break;
    }
    return events;
}
