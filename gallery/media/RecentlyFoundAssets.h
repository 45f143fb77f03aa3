#pragma once

#include "core/async/Clock.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <chrono>
#include <deque>
#include <memory>

// The photo-library assets found within the last 300 s, so that availability checks need not ask the
// library again for each of them. At most 4096, the oldest found first to go.
class RecentlyFoundAssets {
public:
    static constexpr std::chrono::milliseconds memory{300'000};
    static constexpr qsizetype limit = 4096;

    explicit RecentlyFoundAssets(std::shared_ptr<Clock> clock);

    // An id found again keeps its place in the order and gets a new expiry; empty ids are ignored.
    void markFound(const QStringList& ids);
    // An expired entry is removed and reads as not found.
    bool isRecentlyFound(const QString& id);
    void forget(const QString& id);
    void clear();

    qsizetype size() const { return expiries_.size(); }

private:
    void dropExpired(std::chrono::milliseconds now);

    std::shared_ptr<Clock> clock_;
    QHash<QString, std::chrono::milliseconds> expiries_;
    // The ids of expiries_ in the order they were first found.
    std::deque<QString> order_;
};
