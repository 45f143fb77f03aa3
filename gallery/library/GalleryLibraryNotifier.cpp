/*
 * Keeps the working selection and the recent albums in one published state, and changes follow one
 * path: copy the lists from state(), edit the copies, publish them with setState, then ask for a
 * save. Selection changes are plain calls that save through the debouncer; changes of the recents
 * are coroutines that wait for the load first and then for their save. Both end in writeOnce(),
 * run by the coalescer, while stored_ remembers what the file holds. load(), writeOnce() and
 * refreshBookmarks() check a Lifetime guard after suspending, because the notifier may be gone
 * when they resume.
 */
#include "gallery/library/GalleryLibraryNotifier.h"

#include "core/async/EventBoundary.h"
#include "gallery/library/AlbumTitle.h"
#include "gallery/library/PhotosLibraryReference.h"
#include "gallery/library/RecentAlbumsPolicy.h"
#include "gallery/library/SelectionHash.h"
#include "i18n/CurrentTexts.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <sys/stat.h>

namespace {

// Adds up the targets of the albums, so two in one album and one in another give 3; load()
// compares the sums before and after trimming.
qsizetype targetCount(const QList<RecentAlbum>& albums) {
    qsizetype count = 0;
    for (const RecentAlbum& album : albums)
        count += album.targets.size();
    return count;
}

// Which stored item a refreshed one replaces: the same photo behind the same bookmark.
QString refreshKey(const GalleryItem& item) {
    // The bookmark is part of the key, so an item that got another bookmark during a refresh is
    // not overwritten with the result of the old one. A missing bookmark counts as an empty
    // string.
    return item.key() + QLatin1Char('\n') + item.bookmarkData.value_or(QString());
}

struct FileStatus {
    std::int64_t size;
    MicrosTimestamp modifiedAt;
};

// None when stat fails, for instance because the file is gone; refreshBookmarks() then leaves the
// stored item as it is.
std::optional<FileStatus> fileStatus(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    // Seconds are widened to 64 bits before they are multiplied. 5 s and 1,234,567 ns give
    // 5,001,234 microseconds; the rest of the division is dropped.
    const std::int64_t micros =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000 + status.st_mtim.tv_nsec / 1000;
    return FileStatus{static_cast<std::int64_t>(status.st_size), MicrosTimestamp(micros, false)};
}

// Keeps the order: items with the keys A, B, A, C become A, B, C, with the first A.
QList<GalleryItem> withoutRepeatedKeys(const QList<GalleryItem>& items) {
    QList<GalleryItem> kept;
    kept.reserve(items.size());
    QSet<QString> keys;
    for (const GalleryItem& item : items) {
        QString key = item.key();
        if (!keys.contains(key)) {
            keys.insert(std::move(key));
            kept.append(item);
        }
    }
    return kept;
}

// The items with every refreshed one in place, the first of equal keys kept.
QList<GalleryItem> applyRefreshed(const QList<GalleryItem>& items,
                                  const QHash<QString, GalleryItem>& refreshed, bool* changed) {
    QList<GalleryItem> result;
    result.reserve(items.size());
    QSet<QString> keys;
    for (const GalleryItem& item : items) {
        // Looked up by the stored item's key, while repeats are judged below by the key of the
        // item that takes its place: two entries whose keys become equal through the refresh end
        // as one.
        const auto found = refreshed.constFind(refreshKey(item));
        const GalleryItem& current = found == refreshed.constEnd() ? item : *found;
        // Only ever set to true, so the caller must start it at false.
        if (found != refreshed.constEnd())
            *changed = true;
        if (!keys.contains(current.key())) {
            keys.insert(current.key());
            result.append(current);
        }
    }
    return result;
}

} // namespace

GalleryLibraryNotifier::GalleryLibraryNotifier(Dependencies dependencies)
    : StateNotifier<GalleryLibraryState>(GalleryLibraryState{})
    , dependencies_(std::move(dependencies))
    , saves_([this] { return writeOnce(); })
    , selectionSave_(*dependencies_.clock, selectionSaveDelay, [this] {
        runGuarded(save(), logger_, QStringLiteral("Could not save the gallery library"));
    }) {
    // Started in the body, when all members exist: a QCoro task runs at once up to its first
    // suspension, and load() already uses lifetime_, the last member.
    runGuarded(load(), logger_, QStringLiteral("Could not load the gallery library"));
}

GalleryLibraryNotifier::~GalleryLibraryNotifier() {
    // Before the load has ended the state is not the file's library, and writing it would replace
    // a library not yet read. After a failed write stored_ still has the older content, so the
    // write is tried once more here, without a coroutine, since nothing could resume one now.
    if (state().loaded && stored_ != state().snapshot())
        dependencies_.store->writeFinal(state().snapshot());
}

QCoro::Task<> GalleryLibraryNotifier::whenLoaded() {
    // The local pointer keeps the completion alive for the waiting coroutine even if the notifier
    // goes meanwhile.
    const std::shared_ptr<Completion> ended = loadEnded_;
    co_await ended->wait();
}

QCoro::Task<> GalleryLibraryNotifier::load() {
    const Lifetime::Guard alive = lifetime_.guard();
    const std::shared_ptr<GalleryLibraryStore> store = dependencies_.store;
    std::optional<GalleryLibrarySnapshot> read;
    {
        QCoro::Task<std::optional<GalleryLibrarySnapshot>> loading = store->load();
        read = co_await std::move(loading);
    }
    // From here on members are used, so a notifier destroyed during the read must end the
    // coroutine first.
    if (!alive.alive())
        co_return;
    // Nothing was read: the state stays as it is and is only marked as loaded.
    if (!read) {
        setState(state().withLoaded(true));
        stored_ = state().snapshot();
        loadEnded_->complete();
        co_return;
    }
    QList<RecentAlbum> albums = read->recentAlbums;
    bool titlesChanged = false;
    const QString genericTitle = currentTexts().gallery().photos();
    for (RecentAlbum& album : albums) {
        // One item that refers to the Photos library is enough to give the album the generic
        // title. It is compared with the text of the current language, so a title stored under
        // another language is replaced too.
        const bool namesPhotosLibrary =
            std::any_of(album.orderedItems.begin(), album.orderedItems.end(), hasPhotosLibraryReference);
        if (namesPhotosLibrary && album.generatedTitle != genericTitle) {
            album = album.withGeneratedTitle(genericTitle);
            titlesChanged = true;
        }
    }
    // Targets are counted rather than albums, so that a target dropped from an album that itself
    // stays is noticed as well.
    const qsizetype targetsBefore = targetCount(albums);
    albums = RecentAlbumsPolicy::trimRecents(albums, dependencies_.settings->state().recentMaxEntries);
    const bool trimmed = targetCount(albums) != targetsBefore;
    setState(GalleryLibraryState{read->workingSelection, albums, read->modifiedAt, true});
    // What was read, not the repaired state: if the save below fails, the difference remains and
    // the destructor still writes the repairs.
    stored_ = *read;
    // Releases the waiters only after the state and stored_ are set, because they go on to change
    // or write exactly that state.
    loadEnded_->complete();
    if (titlesChanged || trimmed) {
        QCoro::Task<> saving = save();
        co_await std::move(saving);
        if (!alive.alive())
            co_return;
    }
    // Comes after the release, so changes of the library need not wait for the bookmarks and may
    // happen while these are resolved.
    QCoro::Task<> refreshing = refreshBookmarks();
    co_await std::move(refreshing);
}

QCoro::Task<> GalleryLibraryNotifier::save() {
    QCoro::Task<> request = saves_.request();
    co_await std::move(request);
}

QCoro::Task<> GalleryLibraryNotifier::writeOnce() {
    const Lifetime::Guard alive = lifetime_.guard();
    const std::shared_ptr<Completion> loadEnded = loadEnded_;
    co_await loadEnded->wait();
    if (!alive.alive())
        co_return;
    // Copies for use across the suspension: the write may outlast the notifier, and its failure is
    // still logged.
    const std::shared_ptr<GalleryLibraryStore> store = dependencies_.store;
    const Logger logger = logger_;
    // Taken after the wait for the load, so the write has every change published up to now. A
    // change made during the write makes the state differ from stored_ again.
    const GalleryLibrarySnapshot snapshot = state().snapshot();
    try {
        QCoro::Task<> writing = store->write(snapshot);
        co_await std::move(writing);
        if (alive.alive())
            stored_ = snapshot;
    } catch (...) {
        logger.warning(QStringLiteral("Could not save the gallery library"), describeCurrentException());
    }
}

QCoro::Task<> GalleryLibraryNotifier::refreshBookmarks() {
    const Lifetime::Guard alive = lifetime_.guard();
    const std::shared_ptr<BookmarkAccess> bookmarks = dependencies_.bookmarks;
    const Logger logger = logger_;
    const GalleryLibraryState start = state();
    // The selection and the albums often share photos; `visited` below makes sure that each pair
    // of item and bookmark is resolved once.
    QList<GalleryItem> candidates = start.workingSelection;
    for (const RecentAlbum& album : start.recentAlbums)
        candidates.append(album.orderedItems);

    QHash<QString, GalleryItem> refreshed;
    QSet<QString> visited;
    for (const GalleryItem& item : candidates) {
        if (item.kind != GalleryItemKind::DesktopFile || !item.bookmarkData)
            continue;
        const QString key = refreshKey(item);
        if (visited.contains(key))
            continue;
        // Noted before the attempt, so a bookmark that fails is not tried again for the next
        // album.
        visited.insert(key);
        std::optional<BookmarkAccess::Resolved> resolved;
        try {
            QCoro::Task<std::optional<BookmarkAccess::Resolved>> resolving =
                bookmarks->resolve(*item.bookmarkData);
            resolved = co_await std::move(resolving);
        } catch (...) {
            // The file cannot be reached now; the item keeps its stored path and bookmark.
        }
        if (!alive.alive())
            co_return;
        if (!resolved)
            continue;
        // Read before stop() below, while an access started by resolve() still lasts.
        const std::optional<FileStatus> status = fileStatus(resolved->path);
        // Must stay ahead of the `continue` further down: a started access has to be ended also
        // when the file has no status or nothing changed.
        if (resolved->accessStarted) {
            try {
                QCoro::Task<> stopping = bookmarks->stop(resolved->path);
                co_await std::move(stopping);
            } catch (...) {
                logger.warning(QStringLiteral("Could not end the access to a photo"),
                               describeCurrentException());
            }
            if (!alive.alive())
                co_return;
        }
        // A file moved from /a/1.jpg to /b/1.jpg is refreshed, and so is one in its old place with
        // a stale or renewed bookmark. A new size or time alone is not taken over.
        const bool unchanged =
            !resolved->stale && resolved->bookmarkData == *item.bookmarkData && resolved->path == item.path;
        if (!status || unchanged)
            continue;
        // Stored under the key of the old item, the one applyRefreshed() will look for.
        refreshed.insert(
            key, item.withFile(resolved->path, resolved->bookmarkData, status->size, status->modifiedAt));
    }
    if (refreshed.isEmpty())
        co_return;

    // Read anew after the last suspension, and nothing suspends before setState, so changes made
    // meanwhile are kept. Items removed meanwhile do not come back, since only items still present
    // are replaced.
    const GalleryLibraryState& current = state();
    bool changed = false;
    const QList<GalleryItem> selection = applyRefreshed(current.workingSelection, refreshed, &changed);
    QList<RecentAlbum> albums;
    albums.reserve(current.recentAlbums.size());
    for (const RecentAlbum& album : current.recentAlbums) {
        bool albumChanged = false;
        QList<GalleryItem> items = applyRefreshed(album.orderedItems, refreshed, &albumChanged);
        albums.append(albumChanged ? album.withItems(std::move(items)) : album);
        changed = changed || albumChanged;
    }
    // Possible although `refreshed` has entries: the items may have left the library during the
    // refresh.
    if (!changed)
        co_return;
    // The selection keeps its time, because a file that moved is not a change of the selection.
    setState(current.withWorkingSelection(selection, current.modifiedAt).withRecentAlbums(albums));
    QCoro::Task<> saving = save();
    co_await std::move(saving);
}

MicrosTimestamp GalleryLibraryNotifier::now() const {
    // Wall-clock time, for times that are stored; mergeImported() measures its duration with the
    // monotonic clock instead.
    return MicrosTimestamp::fromTimePoint(dependencies_.clock->wallNow(), false);
}

// The removals, the reorder and the import below all pass through here, so repeated keys, the time
// and the delayed save are handled in one place.
void GalleryLibraryNotifier::setWorkingSelection(QList<GalleryItem> items) {
    setState(state().withWorkingSelection(withoutRepeatedKeys(items), now()));
    selectionSave_.trigger();
}

void GalleryLibraryNotifier::removeFromWorkingSelection(const GalleryItem& item) {
    const QString key = item.key();
    QList<GalleryItem> items = state().workingSelection;
    items.removeIf([&key](const GalleryItem& candidate) { return candidate.key() == key; });
    setWorkingSelection(std::move(items));
}

void GalleryLibraryNotifier::removeWorkingSelectionAt(qsizetype index) {
    QList<GalleryItem> items = state().workingSelection;
    if (index < 0 || index >= items.size())
        return;
    items.removeAt(index);
    setWorkingSelection(std::move(items));
}

void GalleryLibraryNotifier::reorderWorkingSelection(qsizetype from, qsizetype to) {
    QList<GalleryItem> items = state().workingSelection;
    if (from < 0 || from >= items.size())
        return;
    const GalleryItem moved = items.takeAt(from);
    // `to` counts positions before the item was taken out, so a move down loses one. With A, B, C,
    // D, moving 0 to 3 gives target 2 and B, C, A, D; moving 3 to 1 gives A, D, B, C. The size is
    // already the shortened one, so the upper bound means appending.
    const qsizetype target = std::clamp<qsizetype>(from < to ? to - 1 : to, 0, items.size());
    items.insert(target, moved);
    setWorkingSelection(std::move(items));
}

void GalleryLibraryNotifier::mergeImported(const QList<GalleryItem>& items) {
    const std::chrono::milliseconds started = dependencies_.clock->monotonicNow();
    const qsizetype before = state().workingSelection.size();
    // The imported items come last, so on equal keys the one already selected wins. Importing 2
    // items, one of them present, into a selection of 3 logs merged=2 and selection=3->4.
    setWorkingSelection(state().workingSelection + items);
    const qint64 elapsed = (dependencies_.clock->monotonicNow() - started).count();
    logger_.info(QStringLiteral("IMPORT merged=%1 selection=%2->%3 elapsedMs=%4")
                     .arg(items.size())
                     .arg(before)
                     .arg(state().workingSelection.size())
                     .arg(elapsed));
}

QCoro::Task<> GalleryLibraryNotifier::publishRecentsAndSave(QList<RecentAlbum> albums) {
    // Runs before the first suspension. Callers do not suspend between reading the albums and
    // calling this, so no other change is overwritten by their edited copy.
    setState(state().withRecentAlbums(std::move(albums)));
    QCoro::Task<> saving = save();
    co_await std::move(saving);
}

// Takes its arguments by value because they must survive the wait for the load.
QCoro::Task<> GalleryLibraryNotifier::recordRecentAlbum(QList<GalleryItem> items, QString alias,
                                                        DeviceType deviceType,
                                                        std::optional<QString> fingerprint) {
    if (items.isEmpty())
        co_return;
    QCoro::Task<> loading = whenLoaded();
    co_await std::move(loading);
    const MicrosTimestamp time = now();
    const QString hash = selectionHash(items);
    QList<RecentAlbum> albums = state().recentAlbums;
    const auto found = std::find_if(albums.begin(), albums.end(), [&hash](const RecentAlbum& album) {
        return album.selectionHash == hash;
    });
    RecentAlbum shown;
    if (found == albums.end()) {
        shown.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Needs the items, so it comes before they are moved into the album.
        shown.generatedTitle = albumTitleFor(items, albums);
        shown = shown.withItems(std::move(items));
        shown.createdAt = time;
        shown.targets = {RecentAlbumTarget{fingerprint, alias, deviceType, time, 1}};
    } else {
        // Copied before the erase, which invalidates `found`; the album then returns at the front
        // with its id and its other targets.
        shown = *found;
        albums.erase(found);
        QList<RecentAlbumTarget> targets = shown.targets;
        // Only the fingerprint identifies a device, so a renamed one stays the same target and
        // takes the new alias. No fingerprint equals no fingerprint, which gives this computer a
        // single target.
        const auto target =
            std::find_if(targets.begin(), targets.end(), [&fingerprint](const auto& candidate) {
                return candidate.fingerprint == fingerprint;
            });
        if (target == targets.end())
            targets.append(RecentAlbumTarget{fingerprint, alias, deviceType, time, 1});
        else
            *target = target->withUse(RecentAlbumTarget::addUseCounts(target->useCount, 1), alias, deviceType,
                                      time);
        RecentAlbumsPolicy::sortTargets(targets);
        shown = shown.withTargets(std::move(targets));
    }
    albums.prepend(std::move(shown));
    // Merged before trimming, so that duplicates do not use up places under the limit.
    albums = RecentAlbumsPolicy::mergeDuplicateAlbums(albums);
    albums = RecentAlbumsPolicy::trimRecents(albums, dependencies_.settings->state().recentMaxEntries);
    QCoro::Task<> saving = publishRecentsAndSave(std::move(albums));
    co_await std::move(saving);
}

QCoro::Task<> GalleryLibraryNotifier::removeAlbums(QSet<QString> ids) {
    QCoro::Task<> loading = whenLoaded();
    co_await std::move(loading);
    QList<RecentAlbum> albums = state().recentAlbums;
    albums.removeIf([&ids](const RecentAlbum& album) { return ids.contains(album.id); });
    QCoro::Task<> saving = publishRecentsAndSave(std::move(albums));
    co_await std::move(saving);
}

QCoro::Task<> GalleryLibraryNotifier::setPinned(QSet<QString> ids, bool pinned) {
    QCoro::Task<> loading = whenLoaded();
    co_await std::move(loading);
    QList<RecentAlbum> albums = state().recentAlbums;
    for (RecentAlbum& album : albums) {
        if (ids.contains(album.id))
            album = album.withPinned(pinned);
    }
    // Pinning takes albums out of the limit, so sorting is enough. Unpinning brings them back
    // under it and can exceed it, and the album just unpinned may itself be dropped.
    if (pinned)
        RecentAlbumsPolicy::sortRecents(albums);
    else
        albums = RecentAlbumsPolicy::trimRecents(albums, dependencies_.settings->state().recentMaxEntries);
    QCoro::Task<> saving = publishRecentsAndSave(std::move(albums));
    co_await std::move(saving);
}

QCoro::Task<> GalleryLibraryNotifier::renameAlbum(QString id, QString title) {
    QCoro::Task<> loading = whenLoaded();
    co_await std::move(loading);
    const QString trimmed = title.trimmed();
    QList<RecentAlbum> albums = state().recentAlbums;
    for (RecentAlbum& album : albums) {
        // "  Trip " is stored as "Trip", while a title of blanks only becomes none.
        if (album.id == id)
            album = album.withCustomTitle(trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed));
    }
    QCoro::Task<> saving = publishRecentsAndSave(std::move(albums));
    co_await std::move(saving);
}

QCoro::Task<> GalleryLibraryNotifier::clearRecents() {
    QCoro::Task<> loading = whenLoaded();
    co_await std::move(loading);
    QList<RecentAlbum> albums = state().recentAlbums;
    albums.removeIf([](const RecentAlbum& album) { return !album.pinned; });
    RecentAlbumsPolicy::sortRecents(albums);
    QCoro::Task<> saving = publishRecentsAndSave(std::move(albums));
    co_await std::move(saving);
}

QCoro::Task<> GalleryLibraryNotifier::clearAllRecents() {
    // Needed although no album is read here: a load ending later would publish the file's albums
    // over the empty list.
    QCoro::Task<> loading = whenLoaded();
    co_await std::move(loading);
    QCoro::Task<> saving = publishRecentsAndSave({});
    co_await std::move(saving);
}

QCoro::Task<> GalleryLibraryNotifier::applyRecentLimit(int maxEntries) {
    QCoro::Task<> loading = whenLoaded();
    co_await std::move(loading);
    // Uses the limit given by the caller, not the one in the settings state.
    QCoro::Task<> saving =
        publishRecentsAndSave(RecentAlbumsPolicy::trimRecents(state().recentAlbums, maxEntries));
    co_await std::move(saving);
}

QCoro::Task<> GalleryLibraryNotifier::removeItemsFromAlbum(QString albumId, QList<GalleryItem> items) {
    QSet<QString> keys;
    for (const GalleryItem& item : items)
        keys.insert(item.key());
    // With no items there is nothing to remove, so neither the load is awaited nor a save made.
    if (keys.isEmpty())
        co_return;
    QCoro::Task<> loading = whenLoaded();
    co_await std::move(loading);
    const auto kept = [&keys](const QList<GalleryItem>& list) {
        QList<GalleryItem> remaining = list;
        remaining.removeIf([&keys](const GalleryItem& item) { return keys.contains(item.key()); });
        return remaining;
    };
    QList<RecentAlbum> albums;
    for (const RecentAlbum& album : state().recentAlbums) {
        if (album.id != albumId) {
            albums.append(album);
            continue;
        }
        QList<GalleryItem> remaining = kept(album.orderedItems);
        // An album of A, B, C without B keeps A, C; without all three it is left out. An album
        // that lost nothing is passed on as it was.
        if (!remaining.isEmpty())
            albums.append(remaining.size() == album.orderedItems.size()
                              ? album
                              : album.withItems(std::move(remaining)));
    }
    const QList<GalleryItem> selection = kept(state().workingSelection);
    const bool selectionChanged = selection.size() != state().workingSelection.size();
    // Selection and albums change in one state, so no listener sees the items gone from only one
    // of them. The selection's time moves only when it lost an item.
    setState(state()
                 .withWorkingSelection(selection, selectionChanged ? now() : state().modifiedAt)
                 .withRecentAlbums(RecentAlbumsPolicy::mergeDuplicateAlbums(albums, albumId)));
    QCoro::Task<> saving = save();
    co_await std::move(saving);
}

// Not a coroutine itself: it hands on the task of applyRecentLimit(), which waits for the load and
// saves.
QCoro::Task<> GalleryLibraryNotifier::trimRecents(int maxEntries) {
    return applyRecentLimit(maxEntries);
}

QCoro::Task<> GalleryLibraryNotifier::keepPinnedRecents() {
    return clearRecents();
}
