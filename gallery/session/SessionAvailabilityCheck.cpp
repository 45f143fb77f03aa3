/*
 * Finds out which gallery items can be shown before a session starts, and words the result for the
 * start page. Each item becomes a task of a pool, and the loop in run collects the outcomes,
 * reports progress and rebuilds the list. A recently found asset skips the real test.
 */
#include "gallery/session/SessionAvailabilityCheck.h"

#include "core/async/TaskPool.h"
#include "gallery/library/GalleryAvailability.h"
#include "gallery/media/GalleryItemAccess.h"
#include "gallery/session/SessionStartPage.h"
#include "i18n/CurrentTexts.h"

#include <vector>

SessionAvailabilityCheck::SessionAvailabilityCheck(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

QCoro::Task<QList<GalleryItem>> SessionAvailabilityCheck::run(QList<GalleryItem> items,
                                                              Progress onProgress) const {
    // Copied first: the check outlives nothing it was started from.
    const Dependencies dependencies = dependencies_;
    const std::chrono::milliseconds started = dependencies.clock->monotonicNow();
    const auto elapsedMs = [&dependencies, started] {
        return (dependencies.clock->monotonicNow() - started).count();
    };
    const int total = static_cast<int>(items.size());
    std::vector<TaskPool<Outcome>::Task> tasks;
    tasks.reserve(items.size());
    for (qsizetype index = 0; index < items.size(); ++index) {
        // The index travels with the task, since outcomes may come back in another order than the
        // items. Everything is captured by value, so a task does not depend on this object.
        tasks.push_back(
            [dependencies, item = items.at(index), index] { return checkItem(dependencies, item, index); });
    }

    // One flag for each item, set by index; an item without an outcome would stay unavailable.
    std::vector<bool> flags(items.size(), false);
    int done = 0;
    int cacheHits = 0;
    int validated = 0;
    std::chrono::milliseconds lastReport = started;
    const std::shared_ptr<TaskPool<Outcome>> pool = TaskPool<Outcome>::start(workers, std::move(tasks));
    while (true) {
        QCoro::Task<std::optional<Outcome>> next = pool->next();
        const std::optional<Outcome> outcome = co_await std::move(next);
        if (!outcome)
            break;
        flags[static_cast<std::size_t>(outcome->index)] = outcome->available;
        ++(outcome->cacheHit ? cacheHits : validated);
        ++done;
        const std::chrono::milliseconds now = dependencies.clock->monotonicNow();
        // Reports are spaced by progressInterval, but the last item gets through regardless, so
        // the page ends at `total` of `total`.
        if (onProgress && (done == total || now - lastReport >= progressInterval)) {
            lastReport = now;
            onProgress(done, total);
        }
        if (done % traceInterval == 0 || done == total)
            dependencies.trace(QStringLiteral("PREP availability progress=%1/%2 elapsedMs=%3")
                                   .arg(done)
                                   .arg(total)
                                   .arg(elapsedMs()));
    }

    QList<GalleryItem> available;
    // Walks the original list and not the outcomes, which keeps the order of the items: if the
    // third finishes first, it still comes third.
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (flags[static_cast<std::size_t>(index)])
            available.append(items.at(index));
    }
    dependencies.trace(
        QStringLiteral("PREP availability completed items=%1 available=%2 unavailable=%3 cacheHits=%4 "
                       "validated=%5 elapsedMs=%6")
            .arg(total)
            .arg(available.size())
            .arg(total - available.size())
            .arg(cacheHits)
            .arg(validated)
            .arg(elapsedMs()));
    co_return available;
}

QCoro::Task<SessionAvailabilityCheck::Outcome>
SessionAvailabilityCheck::checkItem(Dependencies dependencies, GalleryItem item, qsizetype index) {
    // The cheap look at earlier finds comes first and counts as a cache hit; only other items pay
    // for the test.
    if (dependencies.access->isAssetRecentlyFound(item))
        co_return Outcome{index, true, true};
    bool available = false;
    try {
        const std::shared_ptr<GalleryAvailability> availability = dependencies.availability.get();
        QCoro::Task<bool> testing = availability->isItemAvailable(item);
        available = co_await std::move(testing);
    } catch (...) {
        // Without a test, the photo is not offered.
    }
    // A test that threw lands here too, as unavailable but validated, so one bad item does not end
    // the whole check.
    co_return Outcome{index, available, false};
}

// Returns whether the show can go on. Of 10 items with 8 available, the message names 2 skipped
// and the result is true; with 0 available it is false. Equal numbers, 0 of 0 included, show no
// message and give true.
bool SessionAvailabilityCheck::reportUnavailableItems(SessionStartPage& page, int total, int available) {
    if (total == available)
        return true;
    if (available > 0)
        page.showErrorMessage(currentTexts().show().unavailableSkipped(total - available));
    else
        page.showErrorMessage(currentTexts().show().noneAvailable());
    return available > 0;
}
