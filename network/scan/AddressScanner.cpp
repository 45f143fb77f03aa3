/*
 * Turns favourites, address ranges and subnets into pools of probe tasks and records the devices
 * that answer. The waiting scans drop targets the registry already knows, start a pool whose tasks
 * run probeOrFail, and then stay in recordAll while the results come in. An announced device takes
 * a shorter path: one probe without a pool. Since probes can outlast the scanner, tasks hold it
 * through a QPointer and the waiting methods check a lifetime guard before they touch members
 * again.
 */
#include "network/scan/AddressScanner.h"

#include "network/discovery/Ipv4Address.h"
#include "network/registry/RecordWhileDiscoverable.h"

#include <QPointer>
#include <stdexcept>

namespace {

// A probe that found nobody: the pool skips it.
struct NoAnswer : std::runtime_error {
    NoAnswer()
        : std::runtime_error("No answer") {}
};

} // namespace

AddressScanner::AddressScanner(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , registry_(std::move(dependencies.registry))
    , probes_(std::move(dependencies.probes))
    , concurrency_(dependencies.concurrency) {}

// Only sweep pools are kept in a member, so only they are cancelled here. A task of another pool
// that starts later finds its QPointer null and ends with NoAnswer.
AddressScanner::~AddressScanner() {
    for (const std::shared_ptr<DevicePool>& pool : std::as_const(sweepPools_))
        pool->cancel();
}

QCoro::Task<Device> AddressScanner::probeOrFail(QPointer<AddressScanner> self, QString ip, int port,
                                                std::optional<QString> fingerprint, bool skipKnown) {
    // The check runs when the task starts, not when it is queued, so both the scanner's end and a
    // device recorded in between are noticed.
    if (!self || (skipKnown && self->registry_->isKnownIp(ip)))
        throw NoAnswer();
    // The probes are copied out before the wait and self is not used after it, so the scanner may
    // go away while the probe is under way.
    const std::shared_ptr<DiscoveryProbes> probes = self->probes_.get();
    QCoro::Task<std::optional<Device>> probe = probes->probeAddress(ip, port, fingerprint);
    std::optional<Device> device = co_await std::move(probe);
    if (!device)
        throw NoAnswer();
    co_return *device;
}

// The callback holds a bare this, so it may run only while the guard reports the scanner alive.
QCoro::Task<> AddressScanner::recordAll(std::shared_ptr<DevicePool> pool) {
    return recordWhileDiscoverable(std::move(pool), lifetime_.guard(), *registry_,
                                   [this](const Device& device) { registry_->upsertDevice(device); });
}

std::shared_ptr<AddressScanner::DevicePool> AddressScanner::runFavoriteProbes(const FavoriteList& favorites) {
    std::vector<DevicePool::Task> tasks;
    QPointer<AddressScanner> self(this);
    for (const FavoriteDevice& favorite : favorites) {
        tasks.push_back([self, favorite] {
            return probeOrFail(self, favorite.ip, favorite.port, favorite.fingerprint, false);
        });
    }
    return DevicePool::start(concurrency_, std::move(tasks));
}

QCoro::Task<> AddressScanner::probeFavorites(FavoriteList favorites) {
    if (!registry_->state().discoverable)
        co_return;
    FavoriteList targets;
    for (const FavoriteDevice& favorite : favorites) {
        // The search always succeeds, because a favourite matches its own ip. If A and B share an
        // ip and A comes first, B finds A's fingerprint here and is dropped, while A finds its own
        // and stays.
        const auto firstAtIp =
            std::find_if(favorites.cbegin(), favorites.cend(),
                         [&favorite](const FavoriteDevice& f) { return f.ip == favorite.ip; });
        if (firstAtIp->fingerprint == favorite.fingerprint && !registry_->isKnownIp(favorite.ip))
            targets.append(favorite);
    }
    if (targets.isEmpty())
        co_return;
    QCoro::Task<> recording = recordAll(runFavoriteProbes(targets));
    co_await std::move(recording);
}

// Does no filtering of its own: skipKnown is false, so an address that became known while its task
// was queued is still probed.
std::shared_ptr<AddressScanner::DevicePool> AddressScanner::scanAddresses(const QStringList& addresses,
                                                                          int port) {
    std::vector<DevicePool::Task> tasks;
    QPointer<AddressScanner> self(this);
    for (const QString& address : addresses)
        tasks.push_back(
            [self, address, port] { return probeOrFail(self, address, port, std::nullopt, false); });
    return DevicePool::start(concurrency_, std::move(tasks));
}

QCoro::Task<bool> AddressScanner::scanIpRange(QStringList exclusions, int port, QString rangeText) {
    if (!registry_->state().discoverable)
        co_return false;
    // The range is bounded where it is parsed, so building every address here stays small.
    const std::optional<std::pair<std::uint32_t, std::uint32_t>> range = parseIpRange(rangeText);
    if (!range)
        co_return false;
    QStringList targets;
    // The counter is 64 bits wide so that the loop can end when the range reaches 0xFFFFFFFF; a
    // 32-bit counter would wrap to 0 and stay within the bound forever.
    for (std::uint64_t address = range->first; address <= range->second; ++address) {
        const QString ip = intToIp(static_cast<std::uint32_t>(address));
        if (isUsableHostAddress(ip) && !exclusions.contains(ip) && !registry_->isKnownIp(ip))
            targets.append(ip);
    }
    if (targets.isEmpty())
        co_return false;
    QCoro::Task<> recording = recordAll(scanAddresses(targets, port));
    co_await std::move(recording);
    // True tells that probes were started, not that a device answered.
    co_return true;
}

std::shared_ptr<AddressScanner::DevicePool> AddressScanner::scanSubnet(const QString& localIp, int port,
                                                                       const QStringList& exclusions,
                                                                       std::optional<int> concurrency) {
    // Clearing the low eight bits gives the start of the /24: 0xC0A80125 becomes 0xC0A80100, to
    // which the host numbers 1 to 254 are added.
    const std::uint32_t base = ipToInt(localIp) & ~std::uint32_t(0xFF);
    QStringList targets;
    for (std::uint32_t host = 1; host <= 254; ++host) {
        const QString ip = intToIp(base + host);
        if (ip != localIp && !exclusions.contains(ip) && !registry_->isKnownIp(ip))
            targets.append(ip);
    }
    if (targets.isEmpty())
        targets.append(localIp);
    // The map holds one pool for each local address. A direct caller may start a second sweep from
    // the same one, and a replaced pool would be out of the destructor's reach, so it is cancelled
    // first.
    if (const std::shared_ptr<DevicePool> previous = sweepPools_.value(localIp))
        previous->cancel();
    std::vector<DevicePool::Task> tasks;
    QPointer<AddressScanner> self(this);
    // A device that another road found while the sweep was queued is not probed again.
    for (const QString& address : targets)
        tasks.push_back(
            [self, address, port] { return probeOrFail(self, address, port, std::nullopt, true); });
    std::shared_ptr<DevicePool> pool =
        DevicePool::start(concurrency.value_or(concurrency_), std::move(tasks));
    sweepPools_.insert(localIp, pool);
    return pool;
}

QCoro::Task<> AddressScanner::scanLocalSubnet(QStringList exclusions, QString localIp, int port,
                                              std::optional<int> concurrency) {
    if (!registry_->state().discoverable || registry_->state().runningIps.contains(localIp))
        co_return;
    // Set before the first wait, so that a second call for this address returns at the check above
    // while this sweep runs.
    registry_->setSweepRunning(localIp, true);
    const Lifetime::Guard alive = lifetime_.guard();
    std::exception_ptr failure;
    try {
        QCoro::Task<> recording = recordAll(scanSubnet(localIp, port, exclusions, concurrency));
        co_await std::move(recording);
    } catch (...) {
        // The exception is kept rather than passed on at once, so that a failed sweep also clears
        // its running flag. Otherwise the address would stay marked and later sweeps from it would
        // return without probing.
        failure = std::current_exception();
    }
    // The registry is reached through a member, so it may be touched after the wait only if the
    // scanner still exists.
    if (alive.alive())
        registry_->setSweepRunning(localIp, false);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> AddressScanner::registerAnnouncedDevice(QString ip, int port,
                                                      std::optional<QString> fingerprint) {
    if (!registry_->state().discoverable)
        co_return;
    // Without a fingerprint, the same ip and port are enough to count as known. A changed port or
    // a different fingerprint leads to a new probe, while a difference in letter case does not.
    if (const Device* known = registry_->state().devices.find(ip);
        known && known->port == port &&
        (!fingerprint || known->fingerprint.toLower() == fingerprint->toLower()))
        co_return;
    const Lifetime::Guard alive = lifetime_.guard();
    const std::shared_ptr<DiscoveryProbes> probes = probes_.get();
    QCoro::Task<std::optional<Device>> probe = probes->probeAddress(ip, port, fingerprint);
    std::optional<Device> device = co_await std::move(probe);
    // Discovery may have been hidden during the probe, so it is checked again before recording.
    // The guard comes first because registry_ is a member of the scanner.
    if (device && alive.alive() && registry_->state().discoverable)
        registry_->upsertDevice(*device);
}
