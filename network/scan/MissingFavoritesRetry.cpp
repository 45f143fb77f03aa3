/*
 * Keeps a cycle going while paired favourites are unlisted: a finished probe arms the timer, the
 * timer starts a retry, and the retry either probes or arms the timer again. The cycle ends when
 * the missing list is found empty, which drops the timer.
 */
#include "network/scan/MissingFavoritesRetry.h"

#include "core/async/ClockTimer.h"
#include "core/async/EventBoundary.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/scan/AddressScanner.h"
#include "network/server/ServerService.h"

#include <QSet>

MissingFavoritesRetry::MissingFavoritesRetry(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {}

MissingFavoritesRetry::~MissingFavoritesRetry() = default;

FavoriteList MissingFavoritesRetry::missingPairedFavorites() const {
    // Fingerprints are lowercased on both sides, so that a difference in letter case does not make
    // a listed favourite look missing.
    QSet<QString> listed;
    for (const Device& device : dependencies_.registry->state().devices)
        listed.insert(device.fingerprint.toLower());
    FavoriteList missing;
    for (const FavoriteDevice& favorite : dependencies_.favorites->state()) {
        if (favorite.isPaired() && !listed.contains(favorite.fingerprint.toLower()))
            missing.append(favorite);
    }
    return missing;
}

void MissingFavoritesRetry::afterFavoritesProbe() {
    if (missingPairedFavorites().isEmpty()) {
        timer_.reset();
        return;
    }
    // An armed timer keeps its deadline, so frequent scans cannot keep pushing the retry back.
    // During a probe nothing is armed, because probeMissing does that when it ends.
    if (isArmed() || probing_)
        return;
    if (!timer_) {
        timer_ = dependencies_.clock->createTimer();
        connect(timer_.get(), &ClockTimer::timeout, this, &MissingFavoritesRetry::retry);
    }
    timer_->start(period);
}

bool MissingFavoritesRetry::isArmed() const {
    return timer_ && timer_->isActive();
}

void MissingFavoritesRetry::retry() {
    const NearbyDevicesState& registry = dependencies_.registry->state();
    // While discovery is hidden, the server stopped or a smart scan runs (which probes the favourites
    // itself), the retry waits for the next period.
    if (!registry.discoverable || registry.scanningNow || !dependencies_.server.get()->state()) {
        afterFavoritesProbe();
        return;
    }
    runGuarded(probeMissing(), logger_, QStringLiteral("Retrying the missing favourites failed"));
}

QCoro::Task<> MissingFavoritesRetry::probeMissing() {
    const Lifetime::Guard alive = lifetime_.guard();
    probing_ = true;
    try {
        // The list is worked out afresh for each retry, so favourites found since the last one are
        // left out.
        QCoro::Task<> probing = dependencies_.scanner->probeFavorites(missingPairedFavorites());
        co_await std::move(probing);
    } catch (...) {
        // The next period tries again, as after any probe that found nobody.
        if (alive.alive())
            logger_.warning(QStringLiteral("Retrying the missing favourites failed"),
                            describeCurrentException());
    }
    if (!alive.alive())
        co_return;
    // Has to be cleared first: afterFavoritesProbe returns early while it is set, and the retries
    // would end here.
    probing_ = false;
    afterFavoritesProbe();
}
