#pragma once

// First, so that moc has read a Qt header before the coroutine headers (it cannot parse them otherwise).
#include <QObject>

#include "core/async/Clock.h"
#include "core/async/Lifetime.h"
#include "core/logging/Logger.h"
#include "core/state/Lazy.h"
#include "network/favorites/FavoriteList.h"
#include "network/heartbeat/Heartbeat.h"

#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

class AddressScanner;
class FavoriteDevicesNotifier;
class NearbyDevicesNotifier;
class ServerService;

// Finds a paired favourite again that a scan could not reach. After an outage nothing else would: the
// heartbeat probes only the devices still listed, and the scan that follows the end of a session ran
// while the network was still down. So once the favourites' probe of a scan leaves a paired favourite
// unlisted, the missing paired favourites are probed again on the heartbeat's period until each is
// listed, and one reappears within a period of the network's return.
class MissingFavoritesRetry : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        // Where a probed favourite is recorded, and whether discovery may probe now.
        std::shared_ptr<NearbyDevicesNotifier> registry;
        // The favourites, read at every retry.
        std::shared_ptr<FavoriteDevicesNotifier> favorites;
        // Probes the favourites on their stored endpoints.
        std::shared_ptr<AddressScanner> scanner;
        // No retry probes while the server is stopped.
        Lazy<ServerService> server;
        // The period.
        std::shared_ptr<Clock> clock;
    };

    static constexpr std::chrono::milliseconds period = Heartbeat::period;

    explicit MissingFavoritesRetry(Dependencies dependencies, QObject* parent = nullptr);
    ~MissingFavoritesRetry() override;

    // After a scan probed the favourites: retries a period from now while a paired one is unlisted.
    void afterFavoritesProbe();
    bool isArmed() const;

    // The paired favourites whose certificate no listed device presents.
    FavoriteList missingPairedFavorites() const;

private:
    void retry();
    QCoro::Task<> probeMissing();

    Dependencies dependencies_;
    std::unique_ptr<ClockTimer> timer_;
    bool probing_ = false;
    Logger logger_{QStringLiteral("NearbyDevices")};
    Lifetime lifetime_;
};
