/*
 * Asks the source twice, for the Wi-Fi address and for the interface list, keeps what is private
 * IPv4 and has it ordered; the one ordered list fills both fields of the result.
 */
#include "core/netstate/NetworkAddresses.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/netstate/Ipv4Text.h"
#include "core/netstate/LocalAddressOrder.h"

NetworkAddresses readNetworkAddresses(NetworkAddressSource& source) {
    const Logger logger(QStringLiteral("NetworkInfo"));

    std::optional<QString> wifi;
    // The two queries are caught separately, so a failure of one still leaves what the other
    // finds.
    try {
        wifi = source.wifiIp();
    } catch (...) {
        logger.warning(QStringLiteral("Failed to get wifi IP"), describeCurrentException());
    }
    if (wifi && !isPrivateIpv4(*wifi))
        wifi.reset();

    std::vector<InterfaceAddress> interfaceAddresses;
    try {
        interfaceAddresses = source.listInterfaceAddresses();
    } catch (...) {
        logger.log(LogLevel::Info, QStringLiteral("Failed to get network interfaces"),
                   describeCurrentException());
    }

    QStringList privateAddresses;
    for (const InterfaceAddress& entry : interfaceAddresses) {
        if (isPrivateIpv4(entry.address))
            privateAddresses.append(entry.address);
    }
    // When the interface query failed but wifi is set, the result is that one address.
    const QStringList ordered = orderLocalAddresses(privateAddresses, wifi);
    return NetworkAddresses{ordered, ordered};
}
