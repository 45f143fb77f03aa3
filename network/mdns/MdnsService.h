#pragma once

#include "core/async/Clock.h"
#include "network/mdns/DnsSdBackend.h"
#include "network/mdns/MdnsAdvertiser.h"
#include "network/mdns/MdnsBrowsing.h"
#include "network/mdns/MdnsEnvironment.h"

#include <QObject>
#include <memory>

// DNS-SD for the device network: advertising this device and browsing for the others, on one daemon
// connection. While the daemon cannot be reached DNS-SD is off, with one line in the log; when it comes
// back, what was asked for (advertising, browsing) starts again.
class MdnsService : public QObject {
    Q_OBJECT
public:
    MdnsService(std::unique_ptr<DnsSdBackend> backend, std::unique_ptr<MdnsEnvironment> environment,
                std::shared_ptr<Clock> clock, QObject* parent = nullptr);
    ~MdnsService() override;

    QCoro::Task<> advertise(int port) { return advertiser_.advertise(port); }
    QCoro::Task<> stopAdvertising() { return advertiser_.stopAdvertising(); }
    QCoro::Task<> startBrowse() { return browsing_.startBrowse(); }
    QCoro::Task<> stopBrowse() { return browsing_.stopBrowse(); }
    std::optional<QString> knownIpFor(const std::optional<QString>& fingerprint) const {
        return browsing_.knownIpFor(fingerprint);
    }

    const MdnsAdvertiser& advertiser() const { return advertiser_; }
    const MdnsBrowsing& browsing() const { return browsing_; }

private:
    void onDaemonUnavailable();
    void onAvailabilityChanged(bool available);

    // Declared first: the advertiser and the browsing refer to both, and go before them.
    std::unique_ptr<DnsSdBackend> backend_;
    std::unique_ptr<MdnsEnvironment> environment_;
    MdnsAdvertiser advertiser_;
    MdnsBrowsing browsing_;
    // The "off" line is written once per absence of the daemon.
    bool offLogged_ = false;
};
