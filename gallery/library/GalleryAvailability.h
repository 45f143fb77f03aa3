#pragma once

#include "core/async/Clock.h"
#include "core/navigator/AppNavigator.h"
#include "gallery/library/AlbumAvailability.h"
#include "gallery/library/AvailabilityCache.h"
#include "gallery/library/GalleryItem.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/library/RecentAlbum.h"
#include "gallery/media/GalleryItemAccess.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// Whether the photos of the library can still be shown: a photo-library asset that the library still
// returns, a file that is there, unchanged since it was picked and readable. Also removes what is gone,
// and keeps the album views' results for a minute.
class GalleryAvailability {
public:
    struct Dependencies {
        // Reaches the files and assets.
        std::shared_ptr<GalleryItemAccess> access;
        // Where unavailable photos are removed.
        std::shared_ptr<GalleryLibraryNotifier> library;
        // Asks before removing, and tells what happened.
        std::shared_ptr<AppNavigator> navigator;
        // The age of the kept results.
        std::shared_ptr<Clock> clock;
    };

    static constexpr qsizetype batchSize = 8;
    static constexpr qsizetype previewCount = 8;

    explicit GalleryAvailability(Dependencies dependencies);

    // A failure counts as unavailable unless `rethrow` is set.
    QCoro::Task<bool> isItemAvailable(GalleryItem item, bool rethrow = false);
    // The file's size and modification time (in whole milliseconds) match those the item recorded, as far
    // as it recorded them, and a byte can be read. Any file-system failure gives false.
    static bool fileMatchesItem(const GalleryItem& item, const QString& path);
    // The album's items tested 8 at a time.
    QCoro::Task<AlbumAvailability> albumAvailability(RecentAlbum album, bool rethrow = false);
    QCoro::Task<qsizetype> itemAvailabilityCount(RecentAlbum album);
    // Tests the items one after another (a failure is passed on) and removes the unavailable ones from
    // the album and the working selection; gives how many.
    QCoro::Task<qsizetype> removeUnavailableItems(RecentAlbum album);
    // Before albums become the working selection: their available items by album id. When some are
    // unavailable the user is asked to remove them; none when the user declines, the navigator is gone
    // or the removal fails (which is shown as an error).
    QCoro::Task<std::optional<QHash<QString, QList<GalleryItem>>>>
    checkAlbumsAvailability(QList<RecentAlbum> albums);

    // The album views' kept results: the unavailable count of the album, and its first available items
    // for a preview.
    QCoro::Task<qsizetype> lookupEntryAvailability(RecentAlbum album);
    QCoro::Task<QList<GalleryItem>> lookupAlbumAvailability(RecentAlbum album);
    // Back in the foreground: files and assets may have changed meanwhile.
    void applicationResumed();

private:
    static QCoro::Task<bool> matchesFile(GalleryItem item, QString path);
    static QCoro::Task<qsizetype> countUnavailable(Dependencies dependencies, RecentAlbum album);
    static QCoro::Task<bool> isAvailable(Dependencies dependencies, GalleryItem item, bool rethrow);
    static QCoro::Task<AlbumAvailability> availabilityOf(Dependencies dependencies, RecentAlbum album,
                                                         bool rethrow);
    static QCoro::Task<QList<GalleryItem>> firstAvailable(Dependencies dependencies, RecentAlbum album);
    static QCoro::Task<std::optional<QHash<QString, QList<GalleryItem>>>>
    checkAlbums(Dependencies dependencies, QList<RecentAlbum> albums);

    Dependencies dependencies_;
    AvailabilityCache<qsizetype> entryAvailabilityCache_;
    AvailabilityCache<QList<GalleryItem>> albumAvailabilityCache_;
};
