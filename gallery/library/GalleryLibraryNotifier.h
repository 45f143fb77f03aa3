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
#include "gallery/media/BookmarkAccess.h"

#include <memory>
#include <qcoro/qcorotask.h>

// Owns the gallery library for the whole run: reads the file once when it is made, repairs what it read
// (album titles that name the Photos library, the recents limit, files moved behind their bookmarks)
// and writes the file after every change through one coalescing save.
class GalleryLibraryNotifier : public StateNotifier<GalleryLibraryState> {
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

private:
    QCoro::Task<> load();
    QCoro::Task<> writeOnce();

    Dependencies dependencies_;
    std::shared_ptr<Completion> loadEnded_ = std::make_shared<Completion>();
    Coalescer saves_;
    // The library as the file holds it after the last write (or as it was read), to tell at the end
    // whether a last write is due.
    std::optional<GalleryLibrarySnapshot> stored_;
    Logger logger_{QStringLiteral("GalleryLibrary")};
    // Last, so that work still waiting sees the notifier gone before any member goes.
    Lifetime lifetime_;
};
