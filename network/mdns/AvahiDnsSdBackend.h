#pragma once

#include "core/async/Clock.h"
#include "network/mdns/AvahiClientConnection.h"
#include "network/mdns/DnsSdBackend.h"

#include <memory>

// DNS-SD through the Avahi daemon on the system bus.
class AvahiDnsSdBackend : public DnsSdBackend {
    Q_OBJECT
public:
    explicit AvahiDnsSdBackend(std::shared_ptr<Clock> clock, QObject* parent = nullptr);
    ~AvahiDnsSdBackend() override;

    bool ensureAvailable() override;
    QString unavailableReason() const override;

    std::unique_ptr<DnsSdRegistration> createRegistration(const QString& name, const QString& type, int port,
                                                          const TxtAttributes& txt) override;
    std::unique_ptr<DnsSdBrowser> createBrowser(const QString& type) override;

private:
    std::shared_ptr<Clock> clock_;
    // Registrations and browsers refer to it, and the service that owns this backend frees them first.
    AvahiClientConnection connection_;
};
