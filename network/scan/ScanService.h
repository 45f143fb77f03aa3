#pragma once

// First, so that moc has read a Qt header before the coroutine headers (it cannot parse them otherwise).
#include <QObject>

#include "core/async/Clock.h"
#include "core/async/Lifetime.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/scan/AddressScanner.h"
#include "network/scan/EndpointRefresh.h"
#include "network/scan/ScanEnvironment.h"

#include <chrono>
#include <memory>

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

    ScanService(std::unique_ptr<ScanEnvironment> environment, NearbyDevicesNotifier& registry,
                AddressScanner& scanner, EndpointRefresh& refresh, std::shared_ptr<Clock> clock,
                QObject* parent = nullptr);
    ~ScanService() override;

    QCoro::Task<> smartScan(bool light = false, bool force = false);
    QCoro::Task<> quickScan(bool force = false);
    QCoro::Task<> refreshDevices() { return smartScan(false, true); }

    // The probes per subnet when all subnets of a desktop are swept at once.
    static int sweepConcurrencyFor(qsizetype subnetCount);

private:
    QCoro::Task<> smartScanSteps(ScanEnvironment::Settings settings, bool light, bool force);
    QCoro::Task<> quickScanSteps(bool force);

    std::unique_ptr<ScanEnvironment> environment_;
    NearbyDevicesNotifier& registry_;
    AddressScanner& scanner_;
    EndpointRefresh& refresh_;
    std::shared_ptr<Clock> clock_;
    Lifetime lifetime_;
};
