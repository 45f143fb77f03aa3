/*
 * Implements the mDNS environment interface on top of the state container, holding no state of its
 * own besides the reference to that container.
 */
#pragma once

#include "core/state/ProviderContainer.h"
#include "network/mdns/MdnsEnvironment.h"

// DNS-SD's view of the running program, read from the state container at each call.
class ContainerMdnsEnvironment : public MdnsEnvironment {
public:
    explicit ContainerMdnsEnvironment(ProviderContainer& container)
        : container_(container) {}

    QString ownFingerprint() const override;
    QString deviceName() const override;
    QStringList localIps() const override;
    void addLog(const QString& line) override;
    QCoro::Task<std::optional<Device>> hello(QString ip, int port,
                                             std::optional<QString> expectedFingerprint) override;
    std::optional<Device> findByFingerprint(const QString& fingerprint) const override;
    void markMdnsPresence(const QString& fingerprint) override;
    void onMdnsLost(const QString& fingerprint, const QString& ip, int port) override;

private:
    // Held by reference and not owned, so the container must outlive this object, including a
    // hello() that is still running.
    ProviderContainer& container_;
};
