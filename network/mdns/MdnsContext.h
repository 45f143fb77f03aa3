#pragma once

#include "network/mdns/DnsSdBackend.h"

#include <QString>
#include <memory>

class NetworkLogNotifier;
class NetworkStateNotifier;

// What advertising and browsing both work on, so that both go through one daemon connection.
struct MdnsContext {
    // The daemon: Avahi on the system bus in the program.
    std::shared_ptr<DnsSdBackend> backend;
    // This device's certificate fingerprint: the "fp" it advertises, and how its own service is recognised
    // while browsing.
    QString ownFingerprint;
    // This computer's private IPv4 addresses, best first: the first is the "ip4" attribute, and they order
    // the endpoints that are tried.
    std::shared_ptr<NetworkStateNotifier> networkState;
    // Where DNS-SD says what it did (registrations, conflicts, verified and lost services, failures) and
    // that it is off.
    std::shared_ptr<NetworkLogNotifier> networkLog;
};
