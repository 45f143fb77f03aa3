/*
 * Implements NetworkServicesEnvironment on top of a ProviderContainer, so that code using the
 * interface need not know the providers. The operations return tasks to await, while the queries
 * answer at once.
 */
#pragma once

#include "core/state/ProviderContainer.h"
#include "network/scan/NetworkServicesEnvironment.h"

// The restart's view of the running program, read from the state container at each call.
class ContainerNetworkServicesEnvironment : public NetworkServicesEnvironment {
public:
    explicit ContainerNetworkServicesEnvironment(ProviderContainer& container)
        : container_(container) {}

    QCoro::Task<> stopAdvertising() override;
    QCoro::Task<> stopBrowse() override;
    QCoro::Task<bool> applyMulticastSettings() override;
    QCoro::Task<> refreshKnownEndpoints() override;
    QCoro::Task<> advertise(int port) override;
    QCoro::Task<> startBrowse() override;

    std::optional<int> serverPort() const override;
    bool discoverable() const override;
    bool mdnsScan() const override;

private:
    // Not owned: the container must outlive this object and its calls.
    ProviderContainer& container_;
};
