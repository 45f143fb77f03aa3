#pragma once

#include <optional>
#include <qcoro/qcorotask.h>

// What one restart of the discovery services does to the rest of the program: DNS-SD advertising and
// browsing, the multicast listener, the endpoint refresh, and the state that decides whether DNS-SD
// comes back.
class NetworkServicesEnvironment {
public:
    virtual ~NetworkServicesEnvironment() = default;

    virtual QCoro::Task<> stopAdvertising() = 0;
    virtual QCoro::Task<> stopBrowse() = 0;
    // Whether the multicast listener was (re)started.
    virtual QCoro::Task<bool> applyMulticastSettings() = 0;
    // The unforced refresh of the endpoints the registry knows.
    virtual QCoro::Task<> refreshKnownEndpoints() = 0;
    virtual QCoro::Task<> advertise(int port) = 0;
    virtual QCoro::Task<> startBrowse() = 0;

    // The port of the running server; none while it is stopped.
    virtual std::optional<int> serverPort() const = 0;
    virtual bool discoverable() const = 0;
    virtual bool mdnsScan() const = 0;
};
