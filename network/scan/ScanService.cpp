#include "network/scan/ScanService.h"

#include "core/async/EventBoundary.h"
#include "network/discovery/Ipv4Address.h"

#include <algorithm>
#include <vector>

ScanService::ScanService(std::unique_ptr<ScanEnvironment> environment, NearbyDevicesNotifier& registry,
                         AddressScanner& scanner, EndpointRefresh& refresh, std::shared_ptr<Clock> clock,
                         QObject* parent)
    : QObject(parent)
    , environment_(std::move(environment))
    , registry_(registry)
    , scanner_(scanner)
    , refresh_(refresh)
    , clock_(std::move(clock)) {}

ScanService::~ScanService() = default;

int ScanService::sweepConcurrencyFor(qsizetype subnetCount) {
    return std::min<int>(maxSweepConcurrency,
                         std::max<int>(1, static_cast<int>(256 / std::max<qsizetype>(1, subnetCount))));
}

QCoro::Task<> ScanService::smartScan(bool light, bool force) {
    if (!environment_->serverRunning() || registry_.state().scanningNow)
        co_return;
    registry_.setScanningNow(true);
    const Lifetime::Guard alive = lifetime_.guard();
    try {
        QCoro::Task<> steps = smartScanSteps(environment_->settings(), light, force);
        co_await std::move(steps);
    } catch (...) {
        if (alive.alive())
            environment_->addLog(QStringLiteral("[Scan] Smart scan failed: ") + describeCurrentException());
    }
    if (alive.alive())
        registry_.setScanningNow(false);
}

QCoro::Task<> ScanService::smartScanSteps(ScanEnvironment::Settings settings, bool light, bool force) {
    const Lifetime::Guard alive = lifetime_.guard();
    if (!light) {
        QCoro::Task<> refresh = refresh_.refreshKnownEndpoints(force);
        co_await std::move(refresh);
        if (!alive.alive())
            co_return;
    }
    if (settings.mdnsScan) {
        QCoro::Task<> browse = environment_->startBrowse();
        co_await std::move(browse);
        if (!alive.alive())
            co_return;
    }
    if (settings.multicastScan)
        environment_->announce(force || light, true);
    if (settings.mdnsScan || settings.multicastScan) {
        co_await clock_->sleep(settlePause);
        if (!alive.alive())
            co_return;
    }
    QCoro::Task<> favorites = scanner_.probeFavorites(environment_->favorites());
    co_await std::move(favorites);
    if (!alive.alive() || !settings.fullNetScan)
        co_return;

    const int port = environment_->settings().port;
    QStringList exclusions;
    for (const FavoriteDevice& favorite : environment_->favorites())
        exclusions.append(favorite.ip);
    bool rangeRan = false;
    if (settings.scanIpRange) {
        QCoro::Task<bool> range = scanner_.scanIpRange(exclusions, port, *settings.scanIpRange);
        rangeRan = co_await std::move(range);
        if (!alive.alive())
            co_return;
    }
    const QStringList subnets = distinctSubnets(environment_->sweepAddresses());
    if (rangeRan || light || subnets.isEmpty())
        co_return;
    if (environment_->isDesktop()) {
        const int cap = sweepConcurrencyFor(subnets.size());
        std::vector<QCoro::Task<>> sweeps;
        for (const QString& subnet : subnets)
            sweeps.push_back(scanner_.scanLocalSubnet(exclusions, subnet, port, cap));
        for (QCoro::Task<>& sweep : sweeps)
            co_await std::move(sweep);
        co_return;
    }
    for (const QString& subnet : subnets) {
        QCoro::Task<> sweep = scanner_.scanLocalSubnet(exclusions, subnet, port);
        co_await std::move(sweep);
        if (!alive.alive())
            co_return;
    }
}

QCoro::Task<> ScanService::quickScan(bool force) {
    if (!environment_->serverRunning() || registry_.state().scanningNow)
        co_return;
    const Lifetime::Guard alive = lifetime_.guard();
    try {
        QCoro::Task<> steps = quickScanSteps(force);
        co_await std::move(steps);
    } catch (...) {
        if (alive.alive())
            environment_->addLog(QStringLiteral("[Scan] Quick scan failed: ") + describeCurrentException());
    }
}

QCoro::Task<> ScanService::quickScanSteps(bool force) {
    const Lifetime::Guard alive = lifetime_.guard();
    QCoro::Task<> refresh = refresh_.refreshKnownEndpoints(force);
    co_await std::move(refresh);
    if (!alive.alive())
        co_return;
    if (force) {
        QCoro::Task<> favorites = scanner_.probeFavorites(environment_->favorites());
        co_await std::move(favorites);
        if (!alive.alive())
            co_return;
    }
    if (environment_->settings().multicastScan)
        environment_->announce(force, false);
}
