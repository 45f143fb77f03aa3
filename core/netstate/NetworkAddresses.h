#pragma once

#include "core/netstate/NetworkAddressSource.h"

#include <QStringList>

// The result of one reading: the published local addresses and the list whose /24 subnets a sweep
// scans. Both are ordered alike; they are kept apart because their readers differ.
struct NetworkAddresses {
    QStringList sweepAddresses;
    QStringList localAddresses;

    bool operator==(const NetworkAddresses&) const = default;
};

// Reads the Wi-Fi address and every interface address and keeps the private IPv4 ones, best first.
// A failed query degrades to fewer addresses and a log line on "NetworkInfo", never to an error.
NetworkAddresses readNetworkAddresses(NetworkAddressSource& source);
