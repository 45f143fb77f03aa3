/*
 * Keeps one entry per album id with its unavailable count and collage photos. `look` finds or
 * resets the entry and starts `count` and `preview` unless they already run. Each of them waits
 * for GalleryAvailability, finds the entry again by album id and selection hash, stores its answer
 * and emits `changed` when the answer differs. An answer for photos the album no longer has finds
 * no entry and is dropped.
 */
#include "ui/recent/RecentCardChecks.h"

#include "core/async/EventBoundary.h"
#include "gallery/library/GalleryAvailability.h"
#include "ui/recent/RecentTabLogger.h"

namespace {

// The collage shows this many of the available photos.
constexpr qsizetype collagePhotos = 4;

} // namespace

RecentCardChecks::RecentCardChecks(std::shared_ptr<GalleryAvailability> availability, QObject* parent)
    : QObject(parent)
    , availability_(std::move(availability)) {}

void RecentCardChecks::look(const RecentAlbum& album) {
    Entry& entry = entries_[album.id];
    // A new entry has an empty hash. Resetting also clears the running flags, so new checks start
    // even while those for the former photos still run.
    if (entry.photos != album.selectionHash) {
        entry = Entry();
        entry.photos = album.selectionHash;
    }
    if (!entry.counting) {
        // Set before the coroutine starts: it runs at once up to its first wait and may clear the
        // flag itself.
        entry.counting = true;
        runGuarded(count(album), recentTabLogger(), QStringLiteral("Counting unavailable photos failed"));
    }
    // `count` may have answered at once and left the entry.
    if (Entry* same = entryFor(album.id, album.selectionHash); same && !same->previewing) {
        same->previewing = true;
        runGuarded(preview(album), recentTabLogger(), QStringLiteral("Finding the collage's photos failed"));
    }
}

RecentCardChecks::Known RecentCardChecks::knownFor(const RecentAlbum& album) const {
    const auto found = entries_.constFind(album.id);
    if (found == entries_.cend() || found->photos != album.selectionHash)
        return {};
    return found->known;
}

void RecentCardChecks::keepOnly(const QSet<QString>& albumIds) {
    entries_.removeIf(
        [&albumIds](QHash<QString, Entry>::iterator entry) { return !albumIds.contains(entry.key()); });
}

RecentCardChecks::Entry* RecentCardChecks::entryFor(const QString& albumId, const QString& photos) {
    const auto found = entries_.find(albumId);
    return found == entries_.end() || found->photos != photos ? nullptr : &*found;
}

QCoro::Task<> RecentCardChecks::count(RecentAlbum album) {
    const Lifetime::Guard alive = lifetime_.guard();
    // Copied first, because the album is moved into the lookup below.
    const QString albumId = album.id;
    const QString photos = album.selectionHash;
    std::optional<qsizetype> unavailable;
    try {
        QCoro::Task<qsizetype> counting = availability_->lookupEntryAvailability(std::move(album));
        unavailable = co_await std::move(counting);
    } catch (...) {
        // Retried at the next look: failures are not kept.
        recentTabLogger().warning(QStringLiteral("Could not count unavailable photos"),
                                  describeCurrentException());
    }
    // The object may be destroyed during the wait; after that no member may be touched.
    if (!alive.alive())
        co_return;
    Entry* entry = entryFor(albumId, photos);
    if (!entry)
        co_return;
    // Cleared before the comparison, since an unchanged answer returns early and a flag left set
    // would block later counts.
    entry->counting = false;
    if (entry->known.unavailable == unavailable)
        co_return;
    entry->known.unavailable = unavailable;
    emit changed(albumId);
}

QCoro::Task<> RecentCardChecks::preview(RecentAlbum album) {
    const Lifetime::Guard alive = lifetime_.guard();
    const QString albumId = album.id;
    const QString photos = album.selectionHash;
    QList<GalleryItem> available;
    try {
        QCoro::Task<QList<GalleryItem>> finding = availability_->lookupAlbumAvailability(std::move(album));
        available = co_await std::move(finding);
    } catch (...) {
        recentTabLogger().warning(QStringLiteral("Could not find the collage's photos"),
                                  describeCurrentException());
    }
    if (!alive.alive())
        co_return;
    Entry* entry = entryFor(albumId, photos);
    if (!entry)
        co_return;
    entry->previewing = false;
    // Trimmed before comparing: of 10 available photos 4 are kept, and a change in the fifth emits
    // nothing.
    available = available.mid(0, collagePhotos);
    // An unset preview differs from an empty list, so even a first empty answer is stored and
    // announced.
    if (entry->known.preview == available)
        co_return;
    entry->known.preview = available;
    emit changed(albumId);
}
