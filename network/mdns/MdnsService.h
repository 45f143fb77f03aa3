#pragma once

#include "core/async/Clock.h"
#include "network/mdns/DnsSdBackend.h"
#include "network/mdns/MdnsAdvertiser.h"
#include "network/mdns/MdnsBrowsing.h"

#include <QObject>
#include <memory>

class DiscoveryProbes;
class NearbyDevicesNotifier;
class NetworkLogNotifier;
class SettingsNotifier;

// DNS-SD for the device network: advertising this device and browsing for the others, on one daemon
// connection. While the daemon cannot be reached DNS-SD is off, with one line in the log; when it comes
// back, what was asked for (advertising, browsing) starts again.
class MdnsService : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        MdnsContext context;
        // The device name the service is registered under.
        std::shared_ptr<SettingsNotifier> settings;
        // The devices found so far; a verified service's presence and loss are noted there. It reaches
        // the server, which starts and stops DNS-SD.
        Lazy<NearbyDevicesNotifier> registry;
        // The introduction that confirms a browsed service's endpoint; the registry's, in the program.
        Lazy<DiscoveryProbes> probes;
        // The delays of a failed browse's retries.
        std::shared_ptr<Clock> clock;
    };

    explicit MdnsService(Dependencies dependencies, QObject* parent = nullptr);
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

    // Declared first: the advertiser and the browsing work on the daemon connection and go before it.
    std::shared_ptr<DnsSdBackend> backend_;
    std::shared_ptr<NetworkLogNotifier> networkLog_;
    MdnsAdvertiser advertiser_;
    MdnsBrowsing browsing_;
    // The "off" line is written once per absence of the daemon.
    bool offLogged_ = false;
};
