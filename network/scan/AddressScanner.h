#pragma once

// First, so that moc has read a Qt header before the coroutine headers (it cannot parse them otherwise).
#include <QObject>

#include "core/async/Lifetime.h"
#include "core/async/TaskPool.h"
#include "core/state/Lazy.h"
#include "network/discovery/DiscoveryProbes.h"
#include "network/favorites/FavoriteList.h"
#include "network/registry/NearbyDevicesNotifier.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <optional>

// Finds installations that did not announce themselves: the favourites on their stored endpoints, the
// addresses of the IP-range setting and the /24 subnets of this computer's addresses, on the server
// port. Every hit is recorded in the registry; a probe never fails a scan.
class AddressScanner : public QObject {
    Q_OBJECT
public:
    using DevicePool = TaskPool<Device>;

    struct Dependencies {
        // Where every hit is recorded; an ip it knows already is not probed.
        std::shared_ptr<NearbyDevicesNotifier> registry;
        // The registry's probe of an address, in the program.
        Lazy<DiscoveryProbes> probes;
        // Probes at a time, unless a sweep names its own.
        int concurrency;
    };

    explicit AddressScanner(Dependencies dependencies, QObject* parent = nullptr);
    ~AddressScanner() override;

    // The first favourite of each ip, unless the registry knows that ip already.
    QCoro::Task<> probeFavorites(FavoriteList favorites);
    // Whether any address of the range was probed (an empty or invalid range probes none).
    QCoro::Task<bool> scanIpRange(QStringList exclusions, int port, QString rangeText);
    // The /24 sweep from one local address; none while a sweep from it runs.
    QCoro::Task<> scanLocalSubnet(QStringList exclusions, QString localIp, int port,
                                  std::optional<int> concurrency = std::nullopt);
    // The hosts .1 to .254 of the local address's /24 but the own one, the exclusions and the known
    // devices; the own address alone when nothing else is left (its server answers that as itself).
    std::shared_ptr<DevicePool> scanSubnet(const QString& localIp, int port, const QStringList& exclusions,
                                           std::optional<int> concurrency);
    std::shared_ptr<DevicePool> scanAddresses(const QStringList& addresses, int port);
    std::shared_ptr<DevicePool> runFavoriteProbes(const FavoriteList& favorites);
    // A caller that announced itself on the info route: probed and recorded unless the registry has it.
    QCoro::Task<> registerAnnouncedDevice(QString ip, int port, std::optional<QString> fingerprint);

private:
    // Reads the pool's devices into the registry until it ends or discovery is hidden.
    QCoro::Task<> recordAll(std::shared_ptr<DevicePool> pool);
    static QCoro::Task<Device> probeOrFail(QPointer<AddressScanner> self, QString ip, int port,
                                           std::optional<QString> fingerprint, bool skipKnown);

    std::shared_ptr<NearbyDevicesNotifier> registry_;
    Lazy<DiscoveryProbes> probes_;
    int concurrency_;
    QHash<QString, std::shared_ptr<DevicePool>> sweepPools_;
    Lifetime lifetime_;
};
