#pragma once

#include "network/records/Device.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// The light probe (GET info, without "announce") as the heartbeat and the scans use it. Both give the
// peer's device, or none on any failure, time-out or fingerprint mismatch; neither throws.
class DiscoveryProbes {
public:
    virtual ~DiscoveryProbes() = default;

    // The probe itself.
    virtual QCoro::Task<std::optional<Device>> getInfo(QString ip, int port,
                                                       std::optional<QString> expectedFingerprint) = 0;
    // The registry's probe of an address: none while discovery is hidden, and a favourite that answers
    // gets the endpoint it answered on. The registry itself is not touched.
    virtual QCoro::Task<std::optional<Device>> probeAddress(QString ip, int port,
                                                            std::optional<QString> expectedFingerprint) = 0;
};
