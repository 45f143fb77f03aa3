/*
 * Puts DNS-SD on one Avahi connection that all registrations and browsers made here share.
 * Availability and its change notices come straight from that connection, while the clock goes to
 * registrations only.
 */
#include "network/mdns/AvahiDnsSdBackend.h"

#include "network/mdns/AvahiBrowser.h"
#include "network/mdns/AvahiRegistration.h"

AvahiDnsSdBackend::AvahiDnsSdBackend(std::shared_ptr<Clock> clock, QObject* parent)
    : DnsSdBackend(parent)
    , clock_(std::move(clock)) {
    connect(&connection_, &AvahiClientConnection::usabilityChanged, this, &DnsSdBackend::availabilityChanged);
}

AvahiDnsSdBackend::~AvahiDnsSdBackend() = default;

bool AvahiDnsSdBackend::ensureAvailable() {
    // More than a query: a missing client is created during this call, so the answer can turn true
    // without a usabilityChanged signal.
    return connection_.usableClient() != nullptr;
}

QString AvahiDnsSdBackend::unavailableReason() const {
    return connection_.unavailableReason();
}

std::unique_ptr<DnsSdRegistration> AvahiDnsSdBackend::createRegistration(const QString& name,
                                                                         const QString& type, int port,
                                                                         const TxtAttributes& txt) {
    return std::make_unique<AvahiRegistration>(connection_, clock_, name, type, port, txt);
}

std::unique_ptr<DnsSdBrowser> AvahiDnsSdBackend::createBrowser(const QString& type) {
    return std::make_unique<AvahiBrowser>(connection_, type);
}
