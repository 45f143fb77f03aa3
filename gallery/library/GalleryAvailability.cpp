/*
 * Decides whether photos can still be reached, and builds album splits, counts, previews and
 * removals on that one decision, isAvailable. The work runs in static coroutines that own copies
 * of the dependencies and the album, so a check under way does not need this object to stay alive.
 * Disk tests go to a small thread pool of their own, and the two lookup methods pass their work
 * through caches that applicationResumed empties. Checks that only inform count a failure as
 * unavailable, while those that lead to a removal pass it on, so that a failed test never deletes
 * a photo from an album.
 */
#include "gallery/library/GalleryAvailability.h"

#include "core/async/EventBoundary.h"
#include "gallery/library/SelectionHash.h"
#include "i18n/CurrentTexts.h"

#include <QFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <fcntl.h>
#include <qcoro/qcorofuture.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

GalleryAvailability::GalleryAvailability(Dependencies dependencies)
    : dependencies_(std::move(dependencies))
    , entryAvailabilityCache_(dependencies_.clock)
    , albumAvailabilityCache_(dependencies_.clock) {}

// Touches nothing but its arguments, since it runs on the pool's threads. The stat comes first, so
// a file that is missing or changed is rejected without being opened.
bool GalleryAvailability::fileMatchesItem(const GalleryItem& item, const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    // A size or time the item never recorded is not compared, so an item with neither needs only
    // to exist and be readable.
    if (item.size && *item.size != static_cast<std::int64_t>(status.st_size))
        return false;
    // Rounded down to whole milliseconds: 1700000000 s and 123456789 ns give 1700000000123. The
    // recorded time is compared in the same unit, or nearly every file would seem changed.
    const std::int64_t modifiedMillis =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
    if (item.modifiedAt && item.modifiedAt->millisSinceEpoch() != modifiedMillis)
        return false;
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    char byte = 0;
    const ssize_t read = ::read(descriptor, &byte, 1);
    ::close(descriptor);
    // Zero bytes read means an empty file, which still counts as readable; only a negative result
    // is a failure.
    return read >= 0;
}

namespace {

// The file tests' own threads: a test waits for the disk (a stat, an open, a read), which a slow or
// network file system can make long, and the window keeps drawing meanwhile. Kept apart from the global
// pool, so that a few hundred tests never hold up the decoding of the pictures being shown.
QThreadPool& fileTestPool() {
    static QThreadPool pool;
    // The initializer of a static local runs once even when threads race to it, so the limit is
    // set before the first caller gets the pool. A fifth test waits until one of the four threads
    // is free.
    static const bool sized = [] {
        pool.setMaxThreadCount(4);
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

} // namespace

// Takes its arguments by value and moves them into the pool's task, so nothing there refers to the
// caller's data while the caller is suspended.
QCoro::Task<bool> GalleryAvailability::matchesFile(GalleryItem item, QString path) {
    QFuture<bool> testing =
        QtConcurrent::run(&fileTestPool(), [item = std::move(item), path = std::move(path)] {
            return fileMatchesItem(item, path);
        });
    const bool matches = co_await testing;
    co_return matches;
}

QCoro::Task<bool> GalleryAvailability::isItemAvailable(GalleryItem item, bool rethrow) {
    return isAvailable(dependencies_, std::move(item), rethrow);
}

// An asset is available when the library finds it, a file when fileMatchesItem accepts it at the
// path the access object supplies. With `rethrow` unset an exception ends in the final false.
QCoro::Task<bool> GalleryAvailability::isAvailable(Dependencies dependencies, GalleryItem item,
                                                   bool rethrow) {
    try {
        if (item.kind == GalleryItemKind::MobileLibraryAsset) {
            // An asset found a short while ago is accepted without asking the library again.
            if (dependencies.access->isAssetRecentlyFound(item))
                co_return true;
            QCoro::Task<std::optional<PhotoLibraryAsset>> finding =
                dependencies.access->findLibraryAsset(item);
            const std::optional<PhotoLibraryAsset> asset = co_await std::move(finding);
            co_return asset.has_value();
        }
        // The item is captured by copy, and matchesFile copies it once more into its own
        // coroutine, so the test does not depend on how long this function object lives.
        const std::function<QCoro::Task<bool>(QString)> matches = [item](QString path) {
            return matchesFile(item, std::move(path));
        };
        QCoro::Task<std::optional<bool>> testing = dependencies.access->withFileAccess(item, matches);
        const std::optional<bool> available = co_await std::move(testing);
        // No answer at all from the file access counts as unavailable.
        co_return available.value_or(false);
    } catch (...) {
        if (rethrow)
            throw;
    }
    co_return false;
}

QCoro::Task<AlbumAvailability> GalleryAvailability::albumAvailability(RecentAlbum album, bool rethrow) {
    return availabilityOf(dependencies_, std::move(album), rethrow);
}

// Splits the album in batches: 20 items are tested as 0 to 7, 8 to 15 and 16 to 19, and a batch
// starts only when the one before has finished.
QCoro::Task<AlbumAvailability> GalleryAvailability::availabilityOf(Dependencies dependencies,
                                                                   RecentAlbum album, bool rethrow) {
    AlbumAvailability result;
    const QList<GalleryItem>& items = album.orderedItems;
    for (qsizetype start = 0; start < items.size(); start += batchSize) {
        const qsizetype end = std::min(start + batchSize, items.size());
        std::vector<QCoro::Task<bool>> tests;
        // A QCoro task starts running when it is called, so the whole batch is under way before
        // the first await below.
        for (qsizetype index = start; index < end; ++index)
            tests.push_back(isAvailable(dependencies, items[index], rethrow));
        // Every test of the batch runs before the first failure is passed on.
        std::exception_ptr failure;
        // Awaited in item order, not in the order the tests finish, which keeps both result lists
        // in the album's order.
        for (qsizetype index = start; index < end; ++index) {
            bool available = false;
            try {
                available = co_await std::move(tests[static_cast<size_t>(index - start)]);
            } catch (...) {
                // Keeps the failure of the earliest item; later ones are dropped. The failed item
                // lands in the unavailable list, but that list is discarded by the rethrow below.
                failure = failure ? failure : std::current_exception();
            }
            (available ? result.available : result.unavailable).append(items[index]);
        }
        if (failure)
            std::rethrow_exception(failure);
    }
    co_return result;
}

QCoro::Task<qsizetype> GalleryAvailability::itemAvailabilityCount(RecentAlbum album) {
    return countUnavailable(dependencies_, std::move(album));
}

QCoro::Task<qsizetype> GalleryAvailability::countUnavailable(Dependencies dependencies, RecentAlbum album) {
    QCoro::Task<AlbumAvailability> checking = availabilityOf(dependencies, std::move(album), false);
    const AlbumAvailability availability = co_await std::move(checking);
    co_return availability.unavailable.size();
}

// Copies the dependencies before the first suspension and does not touch the object afterwards.
// The items are tested with `rethrow` set, so a failed check ends the call before anything is
// removed.
QCoro::Task<qsizetype> GalleryAvailability::removeUnavailableItems(RecentAlbum album) {
    const Dependencies dependencies = dependencies_;
    QList<GalleryItem> unavailable;
    for (const GalleryItem& item : album.orderedItems) {
        QCoro::Task<bool> testing = isAvailable(dependencies, item, true);
        if (!co_await std::move(testing))
            unavailable.append(item);
    }
    if (!unavailable.isEmpty()) {
        QCoro::Task<> removing = dependencies.library->removeItemsFromAlbum(album.id, unavailable);
        co_await std::move(removing);
    }
    co_return unavailable.size();
}

QCoro::Task<std::optional<QHash<QString, QList<GalleryItem>>>>
GalleryAvailability::checkAlbumsAvailability(QList<RecentAlbum> albums) {
    return checkAlbums(dependencies_, std::move(albums));
}

// Checks the albums twice. The first pass is lenient and only decides whether to ask and with what
// count; the second, after the user agreed, is strict and decides what is removed.
QCoro::Task<std::optional<QHash<QString, QList<GalleryItem>>>>
GalleryAvailability::checkAlbums(Dependencies dependencies, QList<RecentAlbum> albums) {
    QHash<QString, QList<GalleryItem>> available;
    qsizetype unavailableCount = 0;
    for (const RecentAlbum& album : albums) {
        QCoro::Task<AlbumAvailability> checking = availabilityOf(dependencies, album, false);
        const AlbumAvailability availability = co_await std::move(checking);
        available.insert(album.id, availability.available);
        unavailableCount += availability.unavailable.size();
    }
    if (unavailableCount == 0)
        co_return available;
    // The navigator may have gone during the awaits above, so it is asked again after each longer
    // wait before anything is shown.
    if (!dependencies.navigator->isMounted())
        co_return std::nullopt;
    const TextCatalog texts = currentTexts();
    const QString message = albums.size() == 1 ? texts.recent().albumUnavailable(unavailableCount)
                                               : texts.gallery().selectionUnavailable(unavailableCount);
    QCoro::Task<bool> asking =
        dependencies.navigator->confirm(texts.gallery().removeUnavailableQuestion(), message);
    if (!co_await std::move(asking))
        co_return std::nullopt;
    try {
        QHash<QString, QList<GalleryItem>> stillAvailable;
        qsizetype removed = 0;
        // Removals are collected first and start only when every album has been tested, so a test
        // that fails leaves all albums untouched.
        QList<std::pair<QString, QList<GalleryItem>>> toRemove;
        for (const RecentAlbum& album : albums) {
            // Tested anew because photos may have come or gone while the question was open, and
            // because the lenient pass also counted mere failures as unavailable.
            QCoro::Task<AlbumAvailability> checking = availabilityOf(dependencies, album, true);
            const AlbumAvailability availability = co_await std::move(checking);
            stillAvailable.insert(album.id, availability.available);
            if (!availability.unavailable.isEmpty())
                toRemove.append({album.id, availability.unavailable});
        }
        for (const auto& [albumId, items] : toRemove) {
            QCoro::Task<> removing = dependencies.library->removeItemsFromAlbum(albumId, items);
            co_await std::move(removing);
            removed += items.size();
        }
        // If every photo is reachable again by now, nothing was removed and no message appears,
        // but the albums are still returned.
        if (removed > 0 && dependencies.navigator->isMounted())
            dependencies.navigator->showInfoSnackBar(currentTexts().gallery().unavailableRemoved());
        co_return stillAvailable;
    } catch (...) {
        Logger(QStringLiteral("GalleryLibrary"))
            .warning(QStringLiteral("Could not remove unavailable photos"), describeCurrentException());
    }
    if (dependencies.navigator->isMounted())
        dependencies.navigator->showErrorSnackBar(currentTexts().gallery().removeUnavailableFailed());
    co_return std::nullopt;
}

// The key holds the album's id and a hash of its items, so an album whose items change gets a new
// count instead of the kept one. The captured copies let the check run on without this object.
QCoro::Task<qsizetype> GalleryAvailability::lookupEntryAvailability(RecentAlbum album) {
    const QString key = album.id + QLatin1Char(':') + selectionHash(album.orderedItems);
    const Dependencies dependencies = dependencies_;
    return entryAvailabilityCache_.lookup(
        key, [dependencies, album] { return countUnavailable(dependencies, album); });
}

QCoro::Task<QList<GalleryItem>> GalleryAvailability::lookupAlbumAvailability(RecentAlbum album) {
    const Dependencies dependencies = dependencies_;
    // Keyed by the items alone: albums with the same selection share one preview.
    return albumAvailabilityCache_.lookup(selectionHash(album.orderedItems), [dependencies, album] {
        return firstAvailable(dependencies, album);
    });
}

// Tests one item after another and stops at the eighth available one, so a large album whose first
// eight photos are there costs eight tests. Fewer than eight come back when the album runs out.
QCoro::Task<QList<GalleryItem>> GalleryAvailability::firstAvailable(Dependencies dependencies,
                                                                    RecentAlbum album) {
    QList<GalleryItem> available;
    for (const GalleryItem& item : album.orderedItems) {
        if (available.size() == previewCount)
            break;
        QCoro::Task<bool> testing = isAvailable(dependencies, item, false);
        if (co_await std::move(testing))
            available.append(item);
    }
    co_return available;
}

// A check already running still answers the views that wait for it, but the next lookup starts a
// new one. The found asset ids go too, since isAvailable accepts a recently found asset without a
// new search.
void GalleryAvailability::applicationResumed() {
    entryAvailabilityCache_.clear();
    albumAvailabilityCache_.clear();
    dependencies_.access->clearFoundAssetIds();
}
