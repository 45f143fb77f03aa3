#pragma once

#include "core/state/ProviderContainer.h"
#include "network/discovery/DiscoveryProbes.h"

// The probes of the running program: the discovery client's GET info and the registry's probe.
class ContainerDiscoveryProbes : public DiscoveryProbes {
public:
    explicit ContainerDiscoveryProbes(ProviderContainer& container)
        : container_(container) {}

    QCoro::Task<std::optional<Device>> getInfo(QString ip, int port,
                                               std::optional<QString> expectedFingerprint) override;
    QCoro::Task<std::optional<Device>> probeAddress(QString ip, int port,
                                                    std::optional<QString> expectedFingerprint) override;

private:
    ProviderContainer& container_;
};
