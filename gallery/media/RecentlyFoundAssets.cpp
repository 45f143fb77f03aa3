/*
 * Keeps a hash of expiries and a queue of the same ids in step, so whatever adds or drops an id
 * does so in both. Expired ids go when others are marked or when they are asked about; no timer
 * runs.
 */
#include "gallery/media/RecentlyFoundAssets.h"

RecentlyFoundAssets::RecentlyFoundAssets(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)) {}

void RecentlyFoundAssets::markFound(const QStringList& ids) {
    const std::chrono::milliseconds now = clock_->monotonicNow();
    dropExpired(now);
    for (const QString& id : ids) {
        if (id.isEmpty())
            continue;
        if (!expiries_.contains(id))
            order_.push_back(id);
        expiries_.insert(id, now + memory);
    }
    // 5000 different new ids marked at once leave the last 4096.
    while (expiries_.size() > limit && !order_.empty()) {
        expiries_.remove(order_.front());
        order_.pop_front();
    }
}

bool RecentlyFoundAssets::isRecentlyFound(const QString& id) {
    const auto found = expiries_.constFind(id);
    if (found == expiries_.constEnd())
        return false;
    if (clock_->monotonicNow() < *found)
        return true;
    forget(id);
    return false;
}

void RecentlyFoundAssets::forget(const QString& id) {
    if (expiries_.remove(id))
        std::erase(order_, id);
}

void RecentlyFoundAssets::clear() {
    expiries_.clear();
    order_.clear();
}

// An id found again keeps its place but expires later, so order_ is not sorted by expiry and the
// whole queue is checked.
void RecentlyFoundAssets::dropExpired(std::chrono::milliseconds now) {
    std::erase_if(order_, [this, now](const QString& id) {
        const bool expired = expiries_.value(id) <= now;
        if (expired)
            expiries_.remove(id);
        return expired;
    });
}
