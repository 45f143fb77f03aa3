/*
 * Follows changes to the gallery library from the call through the state in memory to the store. A
 * selection change shows in state() at once and is written after a pause of 300 ms on the fake
 * clock, while an album change is written by the time its task ends. LibraryWorld supplies the
 * clock, settings and host, and FakeLibraryStore records the writes, including a last one made
 * when the notifier is destroyed. The later tests hold back the load or a host reply, to check
 * what happens to changes made in between.
 */
#include "gallery/fixtures/ItemNames.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/library/RecentAlbums.h"
#include "gallery/library/SelectionHash.h"

#include "gallery/fixtures/FakeLibraryStore.h"
#include "gallery/fixtures/LibraryWorld.h"
#include "support/EventLoopWait.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Size and folder are fixed and no time is set, so two photos have the same key exactly when their
// names match. The folder is also where the album title "photos" comes from.
GalleryItem photo(const QString& name) {
    GalleryItem item;
    item.displayName = name;
    item.path = QStringLiteral("/photos/") + name;
    item.size = 10;
    return item;
}

class LibraryOperationsTest : public ::testing::Test {
protected:
    // Built with false, not UTC, like the stamps the library sets, so that the two can be compared
    // directly.
    MicrosTimestamp now() const { return MicrosTimestamp::fromTimePoint(world.clock->wallNow(), false); }

    // Declared before the notifier and so destroyed after it: the notifier may still write while
    // it is being destroyed.
    LibraryWorld world;
    std::shared_ptr<FakeLibraryStore> store = std::make_shared<FakeLibraryStore>();
    std::shared_ptr<GalleryLibraryNotifier> library = world.loadedNotifier(store);
    const QList<GalleryItem> abcd{photo("a"), photo("b"), photo("c"), photo("d")};
};

TEST_F(LibraryOperationsTest, theSelectionKeepsTheFirstOfEachKeyAndIsStampedEveryTime) {
    // The display name is no part of the key, so this counts as "a" once more and is dropped in
    // favour of the first.
    GalleryItem sameKey = photo("a");
    sameKey.displayName = QStringLiteral("a again");
    library->setWorkingSelection({photo("a"), photo("b"), sameKey});
    EXPECT_EQ(namesOf(library->state().workingSelection), (QStringList{"a", "b"}));
    EXPECT_EQ(library->state().modifiedAt, now());

    world.clock->advance(5s);
    // The same photos are set again, and the time still moves on by the 5 s: setting a selection
    // counts as a change whether or not it differs.
    library->setWorkingSelection(library->state().workingSelection);
    EXPECT_EQ(library->state().modifiedAt, now());
    EXPECT_FALSE(library->state().modifiedAt->isUtc());
}

TEST_F(LibraryOperationsTest, rapidSelectionChangesAreWrittenOnce300MsAfterTheLast) {
    library->setWorkingSelection({photo("a")});
    world.clock->advance(50ms);
    library->setWorkingSelection({photo("a"), photo("b")});
    world.clock->advance(50ms);
    library->setWorkingSelection({photo("c")});
    // The changes came at 0, 50 and 100 ms, and each one restarts the wait. The write is due at
    // 400 ms, so nothing may have started at 399.
    world.clock->advance(299ms);
    EXPECT_EQ(store->writesStarted, 0);
    world.clock->advance(1ms);
    // The clock makes the write due, but it finishes in the event loop, so the test has to let
    // that run.
    ASSERT_TRUE(processEventsUntil([&] { return store->written.size() == 1; }));
    EXPECT_EQ(namesOf(store->written.front().workingSelection), QStringList{"c"});
    // The earlier changes must not leave timers behind that write again later.
    world.clock->advance(1s);
    QCoreApplication::processEvents();
    EXPECT_EQ(store->writesStarted, 1);
}

TEST_F(LibraryOperationsTest, removingAndReorderingWorkOnPositions) {
    struct Case {
        const char* name;
        std::function<void(GalleryLibraryNotifier&)> change;
        QStringList after;
    };
    // The target is a gap in the list as it was before the move. Moving 0 to 2 in a, b, c, d takes
    // out "a", which shifts the gap to 1 and gives b, a, c, d; so the end is 4, not 3. A target
    // beyond the end is brought back to the end, while a source position outside the list changes
    // nothing.
    const Case cases[] = {
        {"down: the target counts the old place",
         [](auto& l) { l.reorderWorkingSelection(0, 2); },
         {"b", "a", "c", "d"}},
        {"down to the end", [](auto& l) { l.reorderWorkingSelection(0, 4); }, {"b", "c", "d", "a"}},
        {"up to the start", [](auto& l) { l.reorderWorkingSelection(3, 0); }, {"d", "a", "b", "c"}},
        {"onto itself", [](auto& l) { l.reorderWorkingSelection(1, 1); }, {"a", "b", "c", "d"}},
        {"beyond the end stays inside",
         [](auto& l) { l.reorderWorkingSelection(1, 40); },
         {"a", "c", "d", "b"}},
        {"from outside: nothing", [](auto& l) { l.reorderWorkingSelection(4, 0); }, {"a", "b", "c", "d"}},
        {"remove at", [](auto& l) { l.removeWorkingSelectionAt(1); }, {"a", "c", "d"}},
        {"remove outside: nothing", [](auto& l) { l.removeWorkingSelectionAt(-1); }, {"a", "b", "c", "d"}},
        {"remove by key", [](auto& l) { l.removeFromWorkingSelection(photo("c")); }, {"a", "b", "d"}},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so that no case builds on the one before.
        library->setWorkingSelection(abcd);
        c.change(*library);
        EXPECT_EQ(namesOf(library->state().workingSelection), c.after) << c.name;
    }
}

TEST_F(LibraryOperationsTest, importedPhotosAlreadySelectedKeepTheirPlaceAndTheMergeIsLogged) {
    library->setWorkingSelection({photo("a"), photo("b"), photo("c"), photo("d"), photo("e")});
    LogCapture log;
    // Both photos are already selected, so the order stays as it was and not as the import lists
    // them.
    library->mergeImported({photo("d"), photo("b")});
    EXPECT_EQ(namesOf(library->state().workingSelection), (QStringList{"a", "b", "c", "d", "e"}));
    library->mergeImported({photo("f"), photo("a")});
    // "a" keeps its place and "f", the one new photo, goes to the end.
    EXPECT_EQ(namesOf(library->state().workingSelection), (QStringList{"a", "b", "c", "d", "e", "f"}));
    // merged counts the photos handed in, not those added, so it is 2 both times; the growth shows
    // in 5->5 and 5->6. The clock stands still, so the elapsed time is 0.
    EXPECT_EQ(log.count(QStringLiteral("GalleryLibrary"),
                        QStringLiteral("IMPORT merged=2 selection=5->5 elapsedMs=0")),
              1);
    EXPECT_EQ(log.count(QStringLiteral("GalleryLibrary"),
                        QStringLiteral("IMPORT merged=2 selection=5->6 elapsedMs=0")),
              1);
}

TEST_F(LibraryOperationsTest, showingASelectionRecordsItsAlbumAndTheDevicesItWasShownOn) {
    const QList<GalleryItem> shown{photo("a"), photo("b")};
    test::waitFor(
        library->recordRecentAlbum(shown, QStringLiteral("Den"), DeviceType::Mac, QStringLiteral("ff")));
    ASSERT_EQ(library->state().recentAlbums.size(), 1);
    // A copy, because the album in the state changes with the next recording.
    const RecentAlbum first = library->state().recentAlbums.front();
    // The length of a UUID in its text form with hyphens.
    EXPECT_EQ(first.id.size(), 36);
    EXPECT_EQ(first.orderedItems, shown);
    EXPECT_EQ(first.selectionHash, selectionHash(shown));
    EXPECT_EQ(first.generatedTitle, QStringLiteral("photos"));
    EXPECT_EQ(first.createdAt, now());
    // Written when the task ends, without the 300 ms wait of a selection change.
    EXPECT_EQ(store->written.size(), 1);

    // The clock moves between recordings, or the new time of use could not be told from the old.
    world.clock->advance(1s);
    test::waitFor(
        library->recordRecentAlbum(shown, QStringLiteral("Den 2"), DeviceType::Mac, QStringLiteral("ff")));
    ASSERT_EQ(library->state().recentAlbums.size(), 1);
    RecentAlbum again = library->state().recentAlbums.front();
    EXPECT_EQ(again.id, first.id);
    // The album is found again by its photos and the device by its fingerprint "ff". The new name
    // "Den 2" therefore replaces the alias instead of adding a second target.
    ASSERT_EQ(again.targets.size(), 1);
    EXPECT_EQ(again.targets.front().useCount, 2);
    EXPECT_EQ(again.targets.front().alias, QStringLiteral("Den 2"));
    EXPECT_EQ(again.targets.front().lastUsedAt, now());

    world.clock->advance(1s);
    test::waitFor(library->recordRecentAlbum(shown, QStringLiteral("Desk"), DeviceType::Linux, std::nullopt));
    again = library->state().recentAlbums.front();
    // Without a fingerprint this is another target. It goes to the front as the latest used, and
    // the album keeps its creation time.
    ASSERT_EQ(again.targets.size(), 2);
    EXPECT_EQ(again.targets.front().fingerprint, std::nullopt);
    EXPECT_EQ(again.createdAt, first.createdAt);

    world.clock->advance(1s);
    // The same photos in another order have another hash, so this becomes a new album, placed in
    // front.
    test::waitFor(library->recordRecentAlbum({photo("b"), photo("a")}, QStringLiteral("Den"), DeviceType::Mac,
                                             QStringLiteral("ff")));
    ASSERT_EQ(library->state().recentAlbums.size(), 2);
    EXPECT_NE(library->state().recentAlbums.front().id, first.id);
    // One folder names the album, even when another album has that name.
    EXPECT_EQ(library->state().recentAlbums.front().generatedTitle, QStringLiteral("photos"));

    test::waitFor(
        library->recordRecentAlbum({}, QStringLiteral("Den"), DeviceType::Mac, QStringLiteral("ff")));
    // Four recordings gave four writes. The fifth, with no photos, is neither recorded nor
    // written.
    EXPECT_EQ(store->written.size(), 4);
}

TEST_F(LibraryOperationsTest, pinningRenamingAndRemovingAlbumsAreSaved) {
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
        // Gives each album its own time of use. The newest goes to the front, so the list runs
        // from "f" down to "a".
        world.clock->advance(1s);
        test::waitFor(library->recordRecentAlbum({photo(name)}, QStringLiteral("Den"), DeviceType::Mac,
                                                 QStringLiteral("ff")));
    }
    // The default limit keeps all six; pinned, the oldest is exempt from a lower one.
    const QString oldest = library->state().recentAlbums.back().id;
    test::waitFor(library->setPinned({oldest}, true));
    // Pinned albums stand before the others, even when they are the oldest.
    EXPECT_EQ(library->state().recentAlbums.front().id, oldest);
    // The limit is stored in the settings as well as applied, since setPinned below takes no limit
    // but has to keep to one.
    test::waitFor(world.settings->setRecentMaxEntries(5));
    test::waitFor(library->applyRecentLimit(5));
    // One pinned album and five that count against the limit of 5, so nothing is dropped yet.
    EXPECT_EQ(library->state().recentAlbums.size(), 6);
    // Unpinned, it counts again and goes at once.
    test::waitFor(library->setPinned({oldest}, false));
    EXPECT_EQ(library->state().recentAlbums.size(), 5);
    // "a" was dropped as the oldest, which leaves "b" at the end.
    EXPECT_EQ(library->state().recentAlbums.back().orderedItems.front().displayName, QStringLiteral("b"));

    const int writes = store->writesStarted;
    // An id that matches no album is no error, and a write is started even so.
    test::waitFor(library->setPinned({QStringLiteral("no such album")}, true));
    EXPECT_EQ(store->writesStarted, writes + 1);

    const QString id = library->state().recentAlbums.front().id;
    test::waitFor(library->renameAlbum(id, QStringLiteral("  Holiday ")));
    EXPECT_EQ(library->state().recentAlbums.front().customTitle, QStringLiteral("Holiday"));
    // A blank name takes the custom title away instead of storing an empty one.
    test::waitFor(library->renameAlbum(id, QStringLiteral("   ")));
    EXPECT_EQ(library->state().recentAlbums.front().customTitle, std::nullopt);

    test::waitFor(library->setPinned({id}, true));
    test::waitFor(library->removeAlbums({library->state().recentAlbums.back().id}));
    // Five albums less the last one. clearRecents then drops the three that are not pinned.
    EXPECT_EQ(library->state().recentAlbums.size(), 4);
    test::waitFor(library->clearRecents());
    ASSERT_EQ(library->state().recentAlbums.size(), 1);
    EXPECT_EQ(library->state().recentAlbums.front().id, id);
    EXPECT_EQ(store->stored->recentAlbums, library->state().recentAlbums);
}

TEST(LibraryOperationsBeforeLoad, theSettingsPagesChangesWaitForTheLibraryToBeRead) {
    LibraryWorld world;
    const auto store = std::make_shared<FakeLibraryStore>();
    RecentAlbum pinned;
    pinned.id = QStringLiteral("pinned");
    pinned.pinned = true;
    pinned.targets = {RecentAlbumTarget{}};
    RecentAlbum unpinned = pinned;
    unpinned.id = QStringLiteral("unpinned");
    unpinned.pinned = false;
    store->stored = GalleryLibrarySnapshot{{photo("kept")}, std::nullopt, {pinned, unpinned}};
    // Holds back the load until the gate is completed, so that the change arrives while the
    // library is not yet read.
    store->loadGate = std::make_shared<Completion>();
    const std::shared_ptr<GalleryLibraryNotifier> library = world.notifier(store);
    RecentAlbums& recents = *library;
    // The task starts to run here and is kept, because it can't finish before the gate opens.
    QCoro::Task<> clearing = recents.keepPinnedRecents();
    QCoreApplication::processEvents();
    // A write at this point would come from a library that is still empty and would replace the
    // stored photos and albums.
    EXPECT_EQ(store->writesStarted, 0);
    store->loadGate->complete();
    test::waitFor(std::move(clearing));
    EXPECT_EQ(store->stored->recentAlbums, QList<RecentAlbum>{pinned});
    // The selection in the store survives, which shows that the change was made to the library as
    // loaded.
    EXPECT_EQ(namesOf(store->stored->workingSelection), QStringList{"kept"});
}

TEST(LibraryRefresh, aChangeMadeWhileBookmarksAreResolvedStays) {
    LibraryWorld world;
    const auto store = std::make_shared<FakeLibraryStore>();
    GalleryItem moved = photo("moved");
    moved.bookmarkData = QStringLiteral("bm");
    RecentAlbum album;
    album.id = QStringLiteral("album");
    album = album.withItems({moved});
    album.targets = {RecentAlbumTarget{}};
    store->stored = GalleryLibrarySnapshot{{moved}, std::nullopt, {album}};
    MethodChannel::Respond pendingResolve;
    // The reply is kept instead of given, so the refresh stays halfway while the test makes its
    // changes.
    world.host.answer(QStringLiteral("resolveSecurityScopedBookmark"),
                      [&](const QVariantMap&, MethodChannel::Respond respond) { pendingResolve = respond; });
    const std::shared_ptr<GalleryLibraryNotifier> library = world.loadedNotifier(store);
    // Waits until the refresh has asked; otherwise the changes below could come before it began.
    ASSERT_TRUE(processEventsUntil([&] { return static_cast<bool>(pendingResolve); }));

    library->mergeImported({photo("added")});
    test::waitFor(library->renameAlbum(QStringLiteral("album"), QStringLiteral("Mine")));
    // This single reply serves both places that hold the bookmark, the selection and the album.
    pendingResolve(ChannelReply::success(QVariantMap{{QStringLiteral("path"), world.folder.path()},
                                                     {QStringLiteral("bookmarkData"), QStringLiteral("bm2")},
                                                     {QStringLiteral("stale"), true}}));
    ASSERT_TRUE(processEventsUntil(
        [&] { return library->state().workingSelection.front().bookmarkData == QStringLiteral("bm2"); }));
    // "added" is still there, so the refreshed photo is put into the present state and not into a
    // list remembered from the start of the refresh.
    EXPECT_EQ(namesOf(library->state().workingSelection), (QStringList{"moved", "added"}));
    const RecentAlbum& refreshed = library->state().recentAlbums.front();
    EXPECT_EQ(refreshed.customTitle, QStringLiteral("Mine"));
    EXPECT_EQ(refreshed.orderedItems.front().path, world.folder.path());
    // The path is part of the key, so a moved file changes the album's hash. With the old hash,
    // showing the same photos again would not find this album.
    EXPECT_EQ(refreshed.selectionHash, selectionHash(refreshed.orderedItems));
}

TEST(LibraryEnd, aChangeNotYetWrittenIsWrittenWhenTheProgramEnds) {
    LibraryWorld world;
    const auto store = std::make_shared<FakeLibraryStore>();
    std::shared_ptr<GalleryLibraryNotifier> library = world.loadedNotifier(store);
    library->setWorkingSelection({photo("last")});
    // Gives up the notifier while the change is still inside its 300 ms wait. Its destruction
    // hands the snapshot to the store as a final write, which is counted apart from the ordinary
    // ones.
    library.reset();
    ASSERT_EQ(store->finalWrites.size(), 1);
    EXPECT_EQ(namesOf(store->finalWrites.front().workingSelection), QStringList{"last"});
    EXPECT_EQ(store->writesStarted, 0);

    // Nothing changed since the last write: nothing more to write.
    library = world.loadedNotifier(store);
    library->setWorkingSelection({photo("saved")});
    // Lets the ordinary write happen, so nothing is pending when the notifier goes.
    world.clock->advance(300ms);
    ASSERT_TRUE(processEventsUntil([&] { return store->written.size() == 1; }));
    library.reset();
    // Still the one final write from the first notifier.
    EXPECT_EQ(store->finalWrites.size(), 1);
}

} // namespace
