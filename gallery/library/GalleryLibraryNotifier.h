#pragma once

// First, so that moc has read a Qt header before the coroutine headers (it cannot parse them otherwise).
#include <QObject>

#include "core/async/Clock.h"
#include "core/async/Coalescer.h"
#include "core/async/Completion.h"
#include "core/async/Debouncer.h"
#include "core/async/Lifetime.h"
#include "core/logging/Logger.h"
#include "core/settings/SettingsNotifier.h"
#include "core/state/StateNotifier.h"
#include "gallery/library/GalleryLibraryState.h"
#include "gallery/library/GalleryLibraryStore.h"
#include "gallery/library/RecentAlbums.h"
#include "gallery/media/BookmarkAccess.h"

#include <QSet>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// Owns the gallery library for the whole run: reads the file once when it is made, repairs what it read
// (album titles that name the Photos library, the recents limit, files moved behind their bookmarks)
// and writes the file after every change through one coalescing save. Every change publishes a new state
// before it waits for anything; the changes that save wait first for the load to end, so that the
// library they change is the one read from the file.
class GalleryLibraryNotifier : public StateNotifier<GalleryLibraryState>, public RecentAlbums {
    Q_OBJECT
public:
    struct Dependencies {
        // The selection's modification times and the pause before a selection change is saved.
        std::shared_ptr<Clock> clock;
        // "recent_max_entries", the per-device limit of unpinned recent albums.
        std::shared_ptr<SettingsNotifier> settings;
        // Reads the library once and writes it after changes.
        std::shared_ptr<GalleryLibraryStore> store;
        // Finds picked files again after they were moved or renamed.
        std::shared_ptr<BookmarkAccess> bookmarks;
    };

    static constexpr std::chrono::milliseconds selectionSaveDelay{300};

    // Starts the load; the state is the empty library, not loaded, until it ends.
    explicit GalleryLibraryNotifier(Dependencies dependencies);
    // Writes at once what a pending or running save would have written.
    ~GalleryLibraryNotifier() override;

    // Completes when the load has ended, whatever its outcome.
    QCoro::Task<> whenLoaded();

    // Completes when no write is pending any more; a write that fails is logged, never reported. A
    // request made while a write runs is served by one more write after it, and nothing is written
    // before the load has ended, so an early save cannot replace a library not yet read.
    QCoro::Task<> save();

    // Re-resolves the bookmark of every picked file, one at a time, and applies what moved to the
    // library as it is when the refresh ends, so changes made meanwhile stay.
    QCoro::Task<> refreshBookmarks();

    // The working selection: the first item of each key stays, in its place; the selection's time
    // becomes now even when nothing changed, and the file is written 300 ms after the last change.
    void setWorkingSelection(QList<GalleryItem> items);
    // Without every item of that item's key.
    void removeFromWorkingSelection(const GalleryItem& item);
    // An index outside the selection changes nothing.
    void removeWorkingSelectionAt(qsizetype index);
    // Moves the item at `from` to `to`, counted before it was taken out (so one past the target when
    // moving down); `to` is kept within the selection.
    void reorderWorkingSelection(qsizetype from, qsizetype to);
    // Appends imported photos after the selection; those already in it keep their place.
    void mergeImported(const QList<GalleryItem>& items);

    // Records that the items were shown on a device (none: this computer): the same selection again adds
    // a use, another order is another album; then duplicates merge and the recents limit applies.
    QCoro::Task<> recordRecentAlbum(QList<GalleryItem> items, QString alias, DeviceType deviceType,
                                    std::optional<QString> fingerprint);
    QCoro::Task<> removeAlbums(QSet<QString> ids);
    // Pinning re-sorts; unpinning applies the recents limit at once.
    QCoro::Task<> setPinned(QSet<QString> ids, bool pinned);
    // The title without surrounding white space; an empty one brings the generated title back.
    QCoro::Task<> renameAlbum(QString id, QString title);
    // Keeps only the pinned albums.
    QCoro::Task<> clearRecents();
    // Forgets every recent album, pinned ones too, and saves; the working selection stays.
    QCoro::Task<> clearAllRecents();
    QCoro::Task<> applyRecentLimit(int maxEntries);
    // Removes the items (by key) from that album, which goes when none remain, and from the working
    // selection; albums that become equal merge into that one.
    QCoro::Task<> removeItemsFromAlbum(QString albumId, QList<GalleryItem> items);

    // The settings page's changes of the recents.
    QCoro::Task<> trimRecents(int maxEntries) override;
    QCoro::Task<> keepPinnedRecents() override;

private:
    QCoro::Task<> load();
    QCoro::Task<> writeOnce();
    MicrosTimestamp now() const;
    QCoro::Task<> publishRecentsAndSave(QList<RecentAlbum> albums);

    Dependencies dependencies_;
    std::shared_ptr<Completion> loadEnded_ = std::make_shared<Completion>();
    Coalescer saves_;
    Debouncer selectionSave_;
    // The library as the file holds it after the last write (or as it was read), to tell at the end
    // whether a last write is due.
    std::optional<GalleryLibrarySnapshot> stored_;
    Logger logger_{QStringLiteral("GalleryLibrary")};
    // Last, so that work still waiting sees the notifier gone before any member goes.
    Lifetime lifetime_;
};
