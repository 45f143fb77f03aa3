#include "network/mdns/MdnsService.h"

MdnsService::MdnsService(std::unique_ptr<DnsSdBackend> backend, std::unique_ptr<MdnsEnvironment> environment,
                         std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent)
    , backend_(std::move(backend))
    , environment_(std::move(environment))
    , advertiser_(*backend_, *environment_)
    , browsing_(*backend_, *environment_, std::move(clock)) {
    connect(&advertiser_, &MdnsAdvertiser::daemonUnavailable, this, &MdnsService::onDaemonUnavailable);
    connect(&browsing_, &MdnsBrowsing::daemonUnavailable, this, &MdnsService::onDaemonUnavailable);
    connect(backend_.get(), &DnsSdBackend::availabilityChanged, this, &MdnsService::onAvailabilityChanged);
}

MdnsService::~MdnsService() = default;

void MdnsService::onDaemonUnavailable() {
    if (offLogged_)
        return;
    offLogged_ = true;
    environment_->addLog(QStringLiteral("[mDNS] DNS-SD off: ") + backend_->unavailableReason());
}

void MdnsService::onAvailabilityChanged(bool available) {
    if (!available) {
        onDaemonUnavailable();
        return;
    }
    offLogged_ = false;
    advertiser_.resumeAfterDaemonReturn();
    browsing_.resumeAfterDaemonReturn();
}
