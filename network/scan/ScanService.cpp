/*
 * Runs the smart and the quick scan as sequences of awaited steps, cheap and targeted ones before
 * the wide sweeps. The public methods check whether a scan may start and turn exceptions into log
 * lines; the private step methods do the work. Since the service can be destroyed during a wait,
 * the steps check a lifetime guard before they touch members again. The registry's scanningNow
 * flag is the state shared with other services.
 */
#include "network/scan/ScanService.h"

#include "core/async/EventBoundary.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "core/netstate/NetworkStateNotifier.h"
#include "core/platform/Platform.h"
#include "core/settings/SettingsNotifier.h"
#include "network/discovery/Ipv4Address.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/mdns/MdnsService.h"
#include "network/multicast/MulticastService.h"
#include "network/scan/MissingFavoritesRetry.h"
#include "network/server/ServerService.h"

#include <algorithm>
#include <vector>

ScanService::ScanService(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {}

ScanService::~ScanService() = default;

bool ScanService::serverRunning() const {
    return dependencies_.server.get()->state().has_value();
}

FavoriteList ScanService::favorites() const {
    return dependencies_.favorites->state();
}

void ScanService::addLog(const QString& line) const {
    dependencies_.networkLog->addLog(line);
}

int ScanService::sweepConcurrencyFor(qsizetype subnetCount) {
    // Splits about 256 probes among the subnets, within 1 and the maximum. One subnet would get
    // 256 and is held to 85, four get 64 each, and 300 would get 0 and are raised to 1. A count of
    // zero is treated as one, which avoids a division by zero.
    return std::min<int>(maxSweepConcurrency,
                         std::max<int>(1, static_cast<int>(256 / std::max<qsizetype>(1, subnetCount))));
}

QCoro::Task<> ScanService::smartScan(bool light, bool force) {
    NearbyDevicesNotifier& registry = *dependencies_.registry;
    if (!serverRunning() || registry.state().scanningNow)
        co_return;
    // Set before the first wait, so that a second call arriving during the scan sees it and
    // returns.
    registry.setScanningNow(true);
    const Lifetime::Guard alive = lifetime_.guard();
    try {
        // The settings are passed by value, so the switches of a running scan stay as they were at
        // its start.
        QCoro::Task<> steps = smartScanSteps(dependencies_.settings->state(), light, force);
        co_await std::move(steps);
    } catch (...) {
        if (alive.alive())
            addLog(QStringLiteral("[Scan] Smart scan failed: ") + describeCurrentException());
    }
    // Reached after success and failure alike; a flag left set would block later scans.
    if (alive.alive())
        registry.setScanningNow(false);
}

QCoro::Task<> ScanService::smartScanSteps(SettingsState settings, bool light, bool force) {
    const Lifetime::Guard alive = lifetime_.guard();
    AddressScanner& scanner = *dependencies_.scanner;
    if (!light) {
        QCoro::Task<> refresh = dependencies_.endpointRefresh->refreshKnownEndpoints(force);
        co_await std::move(refresh);
        if (!alive.alive())
            co_return;
    }
    if (settings.mdnsScan) {
        const std::shared_ptr<MdnsService> mdns = dependencies_.mdns.get();
        QCoro::Task<> browse = mdns->startBrowse();
        co_await std::move(browse);
        if (!alive.alive())
            co_return;
    }
    // Not awaited, so the scan goes on while the announcement runs. A light scan forces it as
    // well.
    if (settings.multicastScan)
        dependencies_.multicast.get()->announceInBackground(force || light, true);
    // With both switched off no answers are expected, so the pause is skipped.
    if (settings.mdnsScan || settings.multicastScan) {
        co_await dependencies_.clock->sleep(settlePause);
        if (!alive.alive())
            co_return;
    }
    QCoro::Task<> probing = scanner.probeFavorites(favorites());
    co_await std::move(probing);
    if (!alive.alive())
        co_return;
    // Placed before the full-scan check, so that missing favourites are retried even when sweeps
    // are switched off.
    dependencies_.favoritesRetry->afterFavoritesProbe();
    if (!settings.fullNetScan)
        co_return;

    // Read again and not taken from the copy, so a port changed during the earlier waits is used.
    const int port = dependencies_.settings->state().port;
    QStringList exclusions;
    // All favourites are left out of the wider scans, including those that did not answer the
    // probe just made.
    for (const FavoriteDevice& favorite : favorites())
        exclusions.append(favorite.ip);
    bool rangeRan = false;
    if (settings.scanIpRange) {
        QCoro::Task<bool> range = scanner.scanIpRange(exclusions, port, *settings.scanIpRange);
        rangeRan = co_await std::move(range);
        if (!alive.alive())
            co_return;
    }
    const QStringList subnets = distinctSubnets(dependencies_.networkState->sweepAddresses());
    // A range that ran replaces the sweep. A light scan may still run the range but stops before
    // the sweep.
    if (rangeRan || light || subnets.isEmpty())
        co_return;
    if (isDesktop()) {
        const int cap = sweepConcurrencyFor(subnets.size());
        std::vector<QCoro::Task<>> sweeps;
        // A task starts running when it is created, so this loop sets all sweeps going side by
        // side, each with its share of the probes.
        for (const QString& subnet : subnets)
            sweeps.push_back(scanner.scanLocalSubnet(exclusions, subnet, port, cap));
        // Only collects the ends of the running sweeps. The loop uses nothing but the local
        // vector, so it needs no lifetime check.
        for (QCoro::Task<>& sweep : sweeps)
            co_await std::move(sweep);
        co_return;
    }
    // Elsewhere the subnets are swept one after another, and the check after each wait guards the
    // next use of the scanner.
    for (const QString& subnet : subnets) {
        QCoro::Task<> sweep = scanner.scanLocalSubnet(exclusions, subnet, port);
        co_await std::move(sweep);
        if (!alive.alive())
            co_return;
    }
}

QCoro::Task<> ScanService::quickScan(bool force) {
    // The flag is read but not set here, so a quick scan gives way to a smart scan without holding
    // one off. Overlapping quick scans meet in the endpoint refresh, which they share.
    if (!serverRunning() || dependencies_.registry->state().scanningNow)
        co_return;
    const Lifetime::Guard alive = lifetime_.guard();
    try {
        QCoro::Task<> steps = quickScanSteps(force);
        co_await std::move(steps);
    } catch (...) {
        if (alive.alive())
            addLog(QStringLiteral("[Scan] Quick scan failed: ") + describeCurrentException());
    }
}

QCoro::Task<> ScanService::quickScanSteps(bool force) {
    const Lifetime::Guard alive = lifetime_.guard();
    QCoro::Task<> refresh = dependencies_.endpointRefresh->refreshKnownEndpoints(force);
    co_await std::move(refresh);
    if (!alive.alive())
        co_return;
    // An unforced quick scan leaves the favourites alone and so does not touch the retry timer
    // either.
    if (force) {
        QCoro::Task<> probing = dependencies_.scanner->probeFavorites(favorites());
        co_await std::move(probing);
        if (!alive.alive())
            co_return;
        dependencies_.favoritesRetry->afterFavoritesProbe();
    }
    // Read after the waits, so a switch changed meanwhile takes effect. Unlike the smart scan,
    // this one asks for no burst.
    if (dependencies_.settings->state().multicastScan)
        dependencies_.multicast.get()->announceInBackground(force, false);
}
