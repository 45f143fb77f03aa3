#pragma once

// First, so that moc has read a Qt header before the coroutine headers (it cannot parse them otherwise).
#include <QObject>

#include "core/async/Clock.h"
#include "core/async/Lifetime.h"
#include "core/settings/SettingsState.h"
#include "core/state/Lazy.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/scan/AddressScanner.h"
#include "network/scan/EndpointRefresh.h"

#include <chrono>
#include <memory>

class FavoriteDevicesNotifier;
class MdnsService;
class MissingFavoritesRetry;
class MulticastService;
class NetworkLogNotifier;
class NetworkStateNotifier;
class ServerService;
class SettingsNotifier;

// The two discovery passes the program runs: the smart scan (endpoint refresh, DNS-SD browse,
// announcement, favourites, the IP range and the sweep of every local /24) and the quick scan (endpoint
// refresh, favourites on request, announcement). A smart scan runs at a time (`scanningNow`); neither
// fails to its caller.
class ScanService : public QObject {
    Q_OBJECT
public:
    // The pause that gives announcements and DNS-SD answers time to arrive before the probes.
    static constexpr std::chrono::milliseconds settlePause{750};
    static constexpr int maxSweepConcurrency = 85;

    struct Dependencies {
        // Which passes run (DNS-SD, multicast, full net scan), the IP range and the server port.
        std::shared_ptr<SettingsNotifier> settings;
        // No scan runs while the server is stopped.
        Lazy<ServerService> server;
        // The addresses whose /24 subnets a sweep scans.
        std::shared_ptr<NetworkStateNotifier> networkState;
        // Probed first, on their stored endpoints, and kept out of the range and the sweeps.
        std::shared_ptr<FavoriteDevicesNotifier> favorites;
        // Where a failed scan is told.
        std::shared_ptr<NetworkLogNotifier> networkLog;
        // Browsed for by the smart scan; made only once DNS-SD is asked for.
        Lazy<MdnsService> mdns;
        // The announcement of both passes, which runs on by itself.
        Lazy<MulticastService> multicast;
        // Whether a smart scan runs (`scanningNow`).
        std::shared_ptr<NearbyDevicesNotifier> registry;
        // The probes of the favourites, the IP range and the subnets.
        std::shared_ptr<AddressScanner> scanner;
        // The first step of a full smart scan and of a quick scan.
        std::shared_ptr<EndpointRefresh> endpointRefresh;
        // The settle pause.
        std::shared_ptr<Clock> clock;
        // Probes the paired favourites that the favourites' probe missed again, until they are found.
        std::shared_ptr<MissingFavoritesRetry> favoritesRetry;
    };

    explicit ScanService(Dependencies dependencies, QObject* parent = nullptr);
    ~ScanService() override;

    QCoro::Task<> smartScan(bool light = false, bool force = false);
    QCoro::Task<> quickScan(bool force = false);
    QCoro::Task<> refreshDevices() { return smartScan(false, true); }

    // The probes per subnet when all subnets of a desktop are swept at once.
    static int sweepConcurrencyFor(qsizetype subnetCount);

private:
    QCoro::Task<> smartScanSteps(SettingsState settings, bool light, bool force);
    QCoro::Task<> quickScanSteps(bool force);
    bool serverRunning() const;
    FavoriteList favorites() const;
    void addLog(const QString& line) const;

    Dependencies dependencies_;
    Lifetime lifetime_;
};
