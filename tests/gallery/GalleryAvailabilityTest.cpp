/*
 * Runs the availability checks against real files in a temporary folder, with a fake host that
 * resolves bookmarks, a fake store under the library and a fake view that records questions and
 * messages. An item's path doubles as its bookmark, so a resolve leads back to the file, whose
 * size and modification time are then compared with what the item recorded. What turns out to be
 * gone is removed through the library, whose state the tests read back. The fixture's load
 * replaces library and checks together, so a test that needs stored albums calls it first.
 */
#include "gallery/library/GalleryAvailability.h"
#include "gallery/fixtures/ItemNames.h"
#include "gallery/library/SelectionHash.h"
#include "gallery/media/NoPhotoLibrary.h"

#include "gallery/fixtures/FakeLibraryStore.h"
#include "gallery/fixtures/FakeNavigatorView.h"
#include "gallery/fixtures/LibraryWorld.h"
#include "gallery/fixtures/TestImages.h"
#include "support/EventLoopWait.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A picked file as the picker recorded it: its size and modification time at that moment.
GalleryItem pickedItem(const QString& path) {
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    GalleryItem item;
    item.displayName = QFileInfo(path).fileName();
    item.path = path;
    item.bookmarkData = path;
    item.size = static_cast<std::int64_t>(status.st_size);
    // Seconds and nanoseconds are joined into microseconds, and the rest below one is cut off: 5 s
    // and 2,500 ns give 5,000,002.
    item.modifiedAt = MicrosTimestamp(
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000 + status.st_mtim.tv_nsec / 1000, false);
    return item;
}

RecentAlbum albumOf(const QString& id, QList<GalleryItem> items) {
    RecentAlbum album;
    album.id = id;
    // withItems returns the changed album instead of altering this one, hence the assignment; the
    // id set before it is carried along.
    album = album.withItems(std::move(items));
    album.generatedTitle = id;
    album.targets = {RecentAlbumTarget{}};
    return album;
}

TEST(FileMatchesItem, aFileIsAvailableWhenItIsUnchangedAndReadable) {
    QTemporaryDir folder;
    const QString path = testimages::writeFile(folder.path(), QStringLiteral("p.jpg"), "12345");
    const GalleryItem picked = pickedItem(path);
    GalleryItem edited = picked;
    // One millisecond earlier than the file's real time is enough to count as edited.
    edited.modifiedAt = MicrosTimestamp(picked.modifiedAt->microsSinceEpoch() - 1000, false);
    GalleryItem resized = picked;
    // The file holds the five bytes of "12345", so a recorded size of 4 contradicts it while the
    // time still matches.
    resized.size = 4;
    GalleryItem unrecorded = picked;
    // With neither size nor time to compare, only whether the path can be read decides; the last
    // three cases rest on this.
    unrecorded.size.reset();
    unrecorded.modifiedAt.reset();
    struct Case {
        const char* name;
        GalleryItem item;
        QString path;
        bool available;
    };
    const Case cases[] = {
        {"unchanged", picked, path, true},
        {"edited since it was picked", edited, path, false},
        {"another size", resized, path, false},
        {"nothing recorded, readable", unrecorded, path, true},
        {"gone", unrecorded, folder.filePath(QStringLiteral("gone.jpg")), false},
        {"a folder cannot be read", unrecorded, folder.path(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GalleryAvailability::fileMatchesItem(c.item, c.path), c.available) << c.name;
}

class AvailabilityTest : public ::testing::Test {
protected:
    // Bookmarks must resolve and the navigator must have its view before a check runs. The empty
    // library loaded here suits tests that pass their items or albums in directly.
    AvailabilityTest() {
        world.host.resolveBookmarksAsPaths();
        navigator->attach(&view);
        load({});
    }

    GalleryItem photo(const char* name) {
        return pickedItem(testimages::writeFile(world.folder.path(), QString::fromLatin1(name), name));
    }
    GalleryItem missing(const char* name) {
        // The file is written first so that the item records a real size and time, then deleted:
        // it looks like a photo that was picked and later vanished.
        GalleryItem item = photo(name);
        QFile::remove(*item.path);
        return item;
    }

    // A library loaded from `stored`, with the checks working on it.
    void load(GalleryLibrarySnapshot stored) {
        // The store is filled before the notifier loads from it, and the checks are built last
        // because they take the library that results. Checks kept from an earlier load would still
        // work on the old library.
        store->stored = std::move(stored);
        library = world.loadedNotifier(store);
        checks = std::make_unique<GalleryAvailability>(
            GalleryAvailability::Dependencies{access, library, navigator, world.clock});
    }

    // Members are built in this order and destroyed in reverse: access takes its bookmarks and
    // clock from world, and the view outlives the navigator it is attached to.
    LibraryWorld world;
    std::shared_ptr<FakeLibraryStore> store = std::make_shared<FakeLibraryStore>();
    FakeNavigatorView view;
    std::shared_ptr<AppNavigator> navigator = std::make_shared<AppNavigator>();
    std::shared_ptr<GalleryItemAccess> access = std::make_shared<GalleryItemAccess>(
        GalleryItemAccess::Dependencies{world.bookmarks, std::make_shared<NoPhotoLibrary>(),
                                        std::make_shared<RecentlyFoundAssets>(world.clock)});
    std::shared_ptr<GalleryLibraryNotifier> library;
    std::unique_ptr<GalleryAvailability> checks;
};

TEST_F(AvailabilityTest, removingItemsDropsAnEmptiedAlbumAndMergesAlbumsThatBecomeEqual) {
    const GalleryItem a = photo("a");
    const GalleryItem b = photo("b");
    const GalleryItem c = photo("c");
    const MicrosTimestamp before(1'000'000, false);
    load(GalleryLibrarySnapshot{
        {a, b}, before, {albumOf("only", {a, b}), albumOf("with", {c, a}), albumOf("without", {c})}});

    // Without a, the album "with" holds only c, just as "without" does, so three albums become
    // two. The one that was changed keeps its id and its place at index 1, and a leaves the
    // working selection as well.
    test::waitFor(library->removeItemsFromAlbum(QStringLiteral("with"), {a}));
    ASSERT_EQ(library->state().recentAlbums.size(), 2);
    const RecentAlbum& merged = library->state().recentAlbums[1];
    EXPECT_EQ(merged.id, QStringLiteral("with"));
    EXPECT_EQ(merged.selectionHash, selectionHash({c}));
    EXPECT_EQ(namesOf(library->state().workingSelection), QStringList{"b"});
    EXPECT_NE(library->state().modifiedAt, before);

    // Taking both photos empties "only", which goes entirely; b was the last photo of the working
    // selection, so that ends up empty too.
    test::waitFor(library->removeItemsFromAlbum(QStringLiteral("only"), {a, b}));
    EXPECT_EQ(library->state().recentAlbums.size(), 1);
    EXPECT_TRUE(library->state().workingSelection.isEmpty());
    // The removals must have reached the store, not just the state in memory.
    EXPECT_EQ(store->stored, library->state().snapshot());
}

TEST_F(AvailabilityTest, anAlbumIsTestedEightAtATimeInItsOrder) {
    QList<GalleryItem> items;
    // Every third index from 0 to 18 is missing, which makes 7 missing and 13 present among the
    // 20; the names carry the index so that the order can be checked.
    for (int index = 0; index < 20; ++index)
        items.append(index % 3 == 0 ? missing(qPrintable(QStringLiteral("m%1").arg(index)))
                                    : photo(qPrintable(QStringLiteral("p%1").arg(index))));
    // Resolves are answered by the test, a batch at a time.
    std::vector<std::pair<MethodChannel::Respond, QString>> held;
    // Nothing is answered here, so a batch cannot move on by itself and the number of held
    // resolves is the size of that batch.
    world.host.answer(QStringLiteral("resolveSecurityScopedBookmark"),
                      [&held](const QVariantMap& arguments, MethodChannel::Respond respond) {
                          held.emplace_back(respond,
                                            arguments.value(QStringLiteral("bookmarkData")).toString());
                      });
    QCoro::Task<AlbumAvailability> checking = checks->albumAvailability(albumOf("big", items));
    std::vector<size_t> batches;
    while (true) {
        // The file tests of a batch run off the event loop: the next batch, or the end, comes after them.
        ASSERT_TRUE(processEventsUntil([&] { return !held.empty() || checking.isReady(); }));
        if (checking.isReady())
            break;
        // One more turn lets any resolve beyond the eighth arrive before the batch is counted.
        QCoreApplication::processEvents();
        batches.push_back(held.size());
        // The held answers are moved out first, because a response may bring new resolves that
        // append to held while this loop is still running.
        std::vector<std::pair<MethodChannel::Respond, QString>> answering;
        answering.swap(held);
        for (const auto& [respond, path] : answering)
            respond(ChannelReply::success(
                QVariantMap{{QStringLiteral("path"), path}, {QStringLiteral("bookmarkData"), path}}));
        QCoreApplication::processEvents();
    }
    const AlbumAvailability result = test::waitFor(std::move(checking));
    // Twenty items in steps of eight leave four for the last batch.
    EXPECT_EQ(batches, (std::vector<size_t>{8, 8, 4}));
    EXPECT_EQ(namesOf(result.unavailable), (QStringList{"m0", "m3", "m6", "m9", "m12", "m15", "m18"}));
    EXPECT_EQ(result.available.size(), 13);
    EXPECT_EQ(result.available.front().displayName, QStringLiteral("p1"));
}

TEST_F(AvailabilityTest, photoLibraryAssetsAreUnavailableWithoutAPhotoLibrary) {
    GalleryItem asset;
    asset.kind = GalleryItemKind::MobileLibraryAsset;
    asset.assetId = QStringLiteral("A");
    EXPECT_FALSE(test::waitFor(checks->isItemAvailable(asset)));
    // Without a photo library, an asset counts as available only through this mark, and the
    // program's return to the foreground clears it again.
    access->markAssetsFound({QStringLiteral("A")});
    EXPECT_TRUE(test::waitFor(checks->isItemAvailable(asset)));
    checks->applicationResumed();
    EXPECT_FALSE(test::waitFor(checks->isItemAvailable(asset)));
}

TEST_F(AvailabilityTest, checkingAlbumsAsksBeforeItRemovesWhatIsGone) {
    const GalleryItem a = photo("a");
    const GalleryItem gone = missing("gone");
    const GalleryItem b = photo("b");
    load(GalleryLibrarySnapshot{{}, std::nullopt, {albumOf("one", {a, gone}), albumOf("two", {b})}});
    const QList<RecentAlbum> albums = library->state().recentAlbums;

    // Nothing missing: no question.
    const auto allThere = test::waitFor(checks->checkAlbumsAvailability({albums[1]}));
    ASSERT_TRUE(allThere);
    EXPECT_EQ(namesOf(allThere->value(QStringLiteral("two"))), QStringList{"b"});
    EXPECT_TRUE(view.questions.isEmpty());

    // A refused question gives no result and leaves the albums as they were, the missing photo
    // included.
    view.answer = false;
    EXPECT_EQ(test::waitFor(checks->checkAlbumsAvailability({albums[0]})), std::nullopt);
    EXPECT_EQ(view.questions,
              QStringList{"Remove unavailable photos? / This album contains 1 unavailable photo."});
    EXPECT_EQ(library->state().recentAlbums, albums);

    view.answer = true;
    view.questions.clear();
    // With two albums the question speaks of the selection, where a single one was called "This
    // album". The result is keyed by album id and holds just the photos that remain.
    const auto confirmed = test::waitFor(checks->checkAlbumsAvailability(albums));
    EXPECT_EQ(view.questions,
              QStringList{"Remove unavailable photos? / The selection contains 1 unavailable photo."});
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(namesOf(confirmed->value(QStringLiteral("one"))), QStringList{"a"});
    EXPECT_EQ(namesOf(library->state().recentAlbums[0].orderedItems), QStringList{"a"});
    EXPECT_EQ(view.snackBars, QStringList{"info: Unavailable photos removed"});

    // A check that fails while removing tells so and gives nothing.
    load(GalleryLibrarySnapshot{{}, std::nullopt, {albumOf("one", {a, gone})}});
    int resolves = 0;
    world.host.answer(QStringLiteral("resolveSecurityScopedBookmark"),
                      [&resolves](const QVariantMap& arguments, MethodChannel::Respond respond) {
                          // Checking the two photos takes the first two resolves, which succeed;
                          // the removal resolves again, and its first request, the third, fails.
                          // The failure therefore falls after the user has agreed.
                          if (++resolves > 2) {
                              respond(ChannelReply::error(QStringLiteral("bookmark-resolve-failed")));
                              return;
                          }
                          const QString path = arguments.value(QStringLiteral("bookmarkData")).toString();
                          respond(ChannelReply::success(QVariantMap{{QStringLiteral("path"), path},
                                                                    {QStringLiteral("bookmarkData"), path}}));
                      });
    view.snackBars.clear();
    EXPECT_EQ(test::waitFor(checks->checkAlbumsAvailability(library->state().recentAlbums)), std::nullopt);
    EXPECT_EQ(view.snackBars, QStringList{"error: Could not remove unavailable photos"});
    // Both photos are still in the album: a failed removal takes out nothing, not even the one
    // known to be gone.
    EXPECT_EQ(library->state().recentAlbums.front().orderedItems.size(), 2);
}

TEST_F(AvailabilityTest, removingUnavailableItemsCountsThemAndPassesAFailureOn) {
    const GalleryItem a = photo("a");
    load(GalleryLibrarySnapshot{{}, std::nullopt, {albumOf("one", {a, missing("x"), missing("y")})}});
    // The return value is the number removed, 2 for x and y. The second call finds only a, which
    // is present, and gives 0.
    EXPECT_EQ(test::waitFor(checks->removeUnavailableItems(library->state().recentAlbums.front())), 2);
    EXPECT_EQ(namesOf(library->state().recentAlbums.front().orderedItems), QStringList{"a"});
    EXPECT_EQ(test::waitFor(checks->removeUnavailableItems(library->state().recentAlbums.front())), 0);
    // Every file access opened during the checks has been closed again, also those for missing
    // files.
    EXPECT_EQ(world.host.openAccesses(), 0);
    world.host.answer(QStringLiteral("resolveSecurityScopedBookmark"), [](const QVariantMap&, auto respond) {
        respond(ChannelReply::error(QStringLiteral("bookmark-resolve-failed")));
    });
    // A resolve that fails is not taken as a missing photo; the exception reaches the caller,
    // whereas checkAlbumsAvailability turns it into a message and an empty result.
    EXPECT_THROW(test::waitFor(checks->removeUnavailableItems(library->state().recentAlbums.front())),
                 std::exception);
}

TEST_F(AvailabilityTest, theViewsResultsAreKeptForAMinuteAndUntilTheProgramComesBack) {
    const RecentAlbum album = albumOf("one", {photo("a"), missing("x")});
    // Counts the resolves the host has received so far. A fresh look at this album costs two, one
    // for each photo, and a kept result costs none.
    const auto resolves = [this] { return world.host.calls.filter(QStringLiteral("resolve")).size(); };
    EXPECT_EQ(test::waitFor(checks->lookupEntryAvailability(album)), 1);
    EXPECT_EQ(namesOf(test::waitFor(checks->lookupAlbumAvailability(album))), QStringList{"a"});
    // Taken after both lookups, so that whatever they needed at first is already in the count.
    const qsizetype asked = resolves();
    world.clock->advance(59s);
    EXPECT_EQ(test::waitFor(checks->lookupEntryAvailability(album)), 1);
    EXPECT_EQ(test::waitFor(checks->lookupAlbumAvailability(album)).size(), 1);
    EXPECT_EQ(resolves(), asked);

    // The result is now 60 seconds old and no longer used, so both photos are resolved anew.
    world.clock->advance(1s);
    EXPECT_EQ(test::waitFor(checks->lookupEntryAvailability(album)), 1);
    EXPECT_EQ(resolves(), asked + 2);
    // No time passes here: the return of the program alone discards the fresh result, which costs
    // two more resolves.
    checks->applicationResumed();
    EXPECT_EQ(test::waitFor(checks->lookupAlbumAvailability(album)).size(), 1);
    EXPECT_EQ(resolves(), asked + 4);
}

// The file test waits for the disk away from the event loop, so that a slow file system never stalls the
// window. A named pipe without a writer holds its open: the loop keeps turning meanwhile, and the test
// ends once the writer comes.
TEST_F(AvailabilityTest, theFileTestWaitsForTheDiskOffTheEventLoop) {
    const QString path = world.folder.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Size and time stay unrecorded, so the outcome depends on whether the pipe can be read.
    GalleryItem item;
    item.displayName = QStringLiteral("pipe");
    item.path = path;
    item.bookmarkData = path;
    std::promise<void> release;
    std::thread writer([path, released = release.get_future()] {
        // Only a safety net: a test on the loop's own thread would wait here until it runs out.
        released.wait_for(std::chrono::seconds(10));
        // Opening for writing waits for a reader in turn, so the two opens release each other; the
        // byte then gives the reader something to read.
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
        if (descriptor >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(descriptor, "x", 1);
            ::close(descriptor);
        }
    });

    QCoro::Task<bool> testing = checks->isItemAvailable(item);
    // The file test needs the resolved path, so the resolve shows that the check has got that far.
    ASSERT_TRUE(
        processEventsUntil([&] { return !world.host.calls.filter(QStringLiteral("resolve")).isEmpty(); }));
    // Twenty turns give the check ample chance to finish early if it did not wait for the pipe.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    // Read before the writer is released; afterwards a finished check would prove nothing.
    const bool doneBeforeTheWriter = testing.isReady();
    release.set_value();
    EXPECT_TRUE(test::waitFor(std::move(testing)));
    writer.join();
    EXPECT_FALSE(doneBeforeTheWriter);
}

} // namespace
