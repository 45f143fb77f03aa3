/*
 * Joins advertising and browsing to one daemon connection and merges their reports of its absence.
 * Both parts' daemonUnavailable and the backend's availabilityChanged end in the same handler,
 * where offLogged_ lets the first report write the log line and silences the rest until the daemon
 * is back.
 */
#include "network/mdns/MdnsService.h"

#include "core/netlog/NetworkLogNotifier.h"

MdnsService::MdnsService(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , backend_(dependencies.context.backend)
    , networkLog_(dependencies.context.networkLog)
    , advertiser_({dependencies.context, dependencies.settings})
    , browsing_({dependencies.context, dependencies.registry, dependencies.probes, dependencies.clock}) {
    connect(&advertiser_, &MdnsAdvertiser::daemonUnavailable, this, &MdnsService::onDaemonUnavailable);
    connect(&browsing_, &MdnsBrowsing::daemonUnavailable, this, &MdnsService::onDaemonUnavailable);
    connect(backend_.get(), &DnsSdBackend::availabilityChanged, this, &MdnsService::onAvailabilityChanged);
}

MdnsService::~MdnsService() = default;

void MdnsService::onDaemonUnavailable() {
    if (offLogged_)
        return;
    offLogged_ = true;
    networkLog_->addLog(QStringLiteral("[mDNS] DNS-SD off: ") + backend_->unavailableReason());
}

void MdnsService::onAvailabilityChanged(bool available) {
    if (!available) {
        onDaemonUnavailable();
        return;
    }
    // Cleared before the two resumes, so that a failure they report at once still gets its own
    // line.
    offLogged_ = false;
    advertiser_.resumeAfterDaemonReturn();
    browsing_.resumeAfterDaemonReturn();
}
