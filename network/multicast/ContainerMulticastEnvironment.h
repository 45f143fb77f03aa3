/*
 * Adapts the state container to the interface through which multicast code sees settings, server,
 * registry and log, with a reference to the container as its one field.
 */
#pragma once

#include "core/state/ProviderContainer.h"
#include "network/multicast/MulticastEnvironment.h"

// The multicast service's view of the running program, read from the state container at each call.
class ContainerMulticastEnvironment : public MulticastEnvironment {
public:
    explicit ContainerMulticastEnvironment(ProviderContainer& container)
        : container_(container) {}

    QString ownFingerprint() const override;
    Settings settings() const override;
    std::optional<int> serverPort() const override;
    bool discoverable() const override;
    void addLog(const QString& line) override;
    bool removeDevice(const QString& ip, const QString& fingerprint) override;
    void markUdpPresence(const QString& fingerprint) override;
    QCoro::Task<std::optional<Device>> hello(QString ip, int port, QString expectedFingerprint) override;
    QCoro::Task<> refreshKnownEndpoints() override;

private:
    // Borrowed, not owned: the container must outlive this object.
    ProviderContainer& container_;
};
