#pragma once

#include "core/async/Clock.h"
#include "core/state/Lazy.h"
#include "gallery/library/GalleryItem.h"

#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class GalleryAvailability;
class GalleryItemAccess;
class SessionStartPage;

// Which photos of a selection can still be shown before a session offers them: twelve tests at a time,
// a photo-library asset found lately taken as there without a new test. Reports its progress at most
// every 200 ms and traces it every 500 photos.
class SessionAvailabilityCheck {
public:
    struct Dependencies {
        // Tests each photo; made when the first show starts.
        Lazy<GalleryAvailability> availability;
        // Knows the photo-library assets found lately.
        std::shared_ptr<GalleryItemAccess> access;
        // The check's stopwatch and the pace of its progress reports.
        std::shared_ptr<Clock> clock;
        // The session's PREP trace.
        std::function<void(const QString&)> trace;
    };

    using Progress = std::function<void(int done, int total)>;

    static constexpr int workers = 12;
    static constexpr std::chrono::milliseconds progressInterval{200};
    static constexpr int traceInterval = 500;

    explicit SessionAvailabilityCheck(Dependencies dependencies);

    // The available items in their given order. A test that fails counts the item as unavailable, so the
    // check itself never fails. `onProgress` hears (done, total) at most every 200 ms and once at the end.
    QCoro::Task<QList<GalleryItem>> run(QList<GalleryItem> items, Progress onProgress) const;
    // Tells the user on the start page of the photos the check left out; false when none is left.
    static bool reportUnavailableItems(SessionStartPage& page, int total, int available);

private:
    struct Outcome {
        qsizetype index = 0;
        bool available = false;
        bool cacheHit = false;
    };

    static QCoro::Task<Outcome> checkItem(Dependencies dependencies, GalleryItem item, qsizetype index);

    Dependencies dependencies_;
};
