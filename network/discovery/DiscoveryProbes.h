#pragma once

#include "network/records/Device.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// What discovery asks of the peers themselves, over TLS: the light probe (GET info, without "announce")
// of the heartbeat and the refresh, the registry's probe of an address for the scans, and the
// registry's introduction (POST hello) for DNS-SD and multicast. Each gives the peer's device, or none
// on any failure, time-out or fingerprint mismatch; none throws. The registry answers them in the
// program; tests answer from a table, there being no peers.
class DiscoveryProbes {
public:
    virtual ~DiscoveryProbes() = default;

    // The probe itself; the registry is not touched.
    virtual QCoro::Task<std::optional<Device>> getInfo(QString ip, int port,
                                                       std::optional<QString> expectedFingerprint) = 0;
    // The registry's probe of an address: none while discovery is hidden, and a favourite that answers
    // gets the endpoint it answered on. The registry itself is not touched.
    virtual QCoro::Task<std::optional<Device>> probeAddress(QString ip, int port,
                                                            std::optional<QString> expectedFingerprint) = 0;
    // Introduces this device to the peer, which is recorded when it answers (see NearbyDevicesNotifier).
    virtual QCoro::Task<std::optional<Device>> hello(QString ip, int port,
                                                     std::optional<QString> expectedFingerprint) = 0;
};
