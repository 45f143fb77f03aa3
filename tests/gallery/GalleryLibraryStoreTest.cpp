/*
 * Checks how the gallery library is loaded, repaired and saved. Some tests work on real files in
 * the world's folder, where the backup, temporary and set-aside files sit beside the library; the
 * others use a fake store whose gates and counters make the timing and number of writes visible. A
 * notifier loads first, may then save repairs by itself, and runs later saves as tasks that the
 * tests wait for. Failures show up in the log and not as exceptions, so each log capture is
 * created just before the step it observes.
 */
#include "gallery/library/GalleryLibraryFile.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/library/SelectionHash.h"

#include "gallery/fixtures/FakeLibraryStore.h"
#include "gallery/fixtures/LibraryWorld.h"
#include "support/EventLoopWait.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty bytes, so a comparison with the expected text fails
// instead of stopping the test.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The assertion leaves only this helper, not the calling test. The bytes are flushed when the file
// object goes out of scope, so a caller can load them right away.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The path need not exist: the name is cut from the text, and size and time are fixed. Two calls
// with one path therefore give equal items.
GalleryItem photoAt(const QString& path) {
    GalleryItem item;
    item.displayName = QFileInfo(path).fileName();
    item.path = path;
    item.size = 100;
    item.modifiedAt = MicrosTimestamp(1'700'000'000'000'000, false);
    return item;
}

// Takes the time in seconds and stores microseconds: 1'700'000'400 becomes 1'700'000'400'000'000.
// The same moment serves as creation time and as the target's time, so a larger value makes the
// album newer in both.
RecentAlbum album(const QString& id, const QList<GalleryItem>& items, const QString& title,
                  const std::optional<QString>& fingerprint, std::int64_t usedSeconds) {
    RecentAlbum made;
    made.id = id;
    // withItems returns the changed album, so the result has to be assigned back.
    made = made.withItems(items);
    made.generatedTitle = title;
    made.createdAt = MicrosTimestamp(usedSeconds * 1'000'000, false);
    made.targets = {RecentAlbumTarget{fingerprint, QStringLiteral("Den"), DeviceType::Mac,
                                      MicrosTimestamp(usedSeconds * 1'000'000, false), 1}};
    return made;
}

// Fills the selection, the modification time and an album with a fingerprinted target, so that a
// comparison after encoding and loading covers every part of the snapshot.
GalleryLibrarySnapshot someLibrary() {
    GalleryLibrarySnapshot library;
    library.workingSelection = {photoAt(QStringLiteral("/p/a.jpg")), photoAt(QStringLiteral("/p/b.jpg"))};
    library.modifiedAt = MicrosTimestamp(1'700'000'500'000'000, false);
    library.recentAlbums = {album(QStringLiteral("a1"), library.workingSelection, QStringLiteral("p"),
                                  QStringLiteral("ff"), 1'700'000'400)};
    return library;
}

class LibraryStoreTest : public ::testing::Test {
protected:
    // The suffix goes after the complete file name, extension included, and does not replace the
    // extension.
    QString sibling(const char* suffix) const { return world.libraryPath() + QLatin1String(suffix); }

    LibraryWorld world;
};

TEST_F(LibraryStoreTest, aMissingFileIsRestoredFromItsBackupAndEverySaveRemovesTheBackup) {
    const GalleryLibrarySnapshot library = someLibrary();
    // Only the backup exists at this point, so whatever is loaded must come from it.
    writeBytes(sibling(".bak"), library.encode());
    const auto restoring = world.loadedNotifier();
    EXPECT_TRUE(restoring->state().loaded);
    EXPECT_EQ(restoring->state().snapshot(), library);
    EXPECT_FALSE(QFile::exists(sibling(".bak")));
    // The restore puts the same bytes under the library's own name, before any save was asked for.
    EXPECT_EQ(readBytes(world.libraryPath()), library.encode());

    // A backup beside a library file is not read, and goes with the next save.
    writeBytes(sibling(".bak"), GalleryLibrarySnapshot{}.encode());
    const auto reading = world.loadedNotifier();
    // The backup now holds an empty snapshot, so finding the full library shows that the main file
    // won.
    EXPECT_EQ(reading->state().snapshot(), library);
    test::waitFor(reading->save());
    EXPECT_FALSE(QFile::exists(sibling(".bak")));
    EXPECT_FALSE(QFile::exists(sibling(".tmp")));
    EXPECT_EQ(readBytes(world.libraryPath()), library.encode());
    // The mask keeps just the read bits of group and others, and zero means that neither may read
    // the library.
    EXPECT_EQ(QFileInfo(world.libraryPath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(LibraryStoreTest, aFileThatCannotBeReadIsKeptAsideBeforeTheFirstSaveReplacesIt) {
    // The first two texts are well-formed JSON whose content is rejected, and the last is cut off
    // in the middle. Both kinds of failure have to take the same path.
    const QByteArray unreadable[] = {
        R"({"version":1,"history":[{"id":"x","orderedItems":[],"selectionHash":"h","generatedTitle":"t",)"
        R"("createdAt":"2024-01-01T00:00:00.000","pinned":false,"targets":[]}]})",
        R"({"version":2,"workingSelection":{"orderedItems":[{"kind":"desktopFile"}]}})",
        "{\"version\":1,",
    };
    // All rounds share one folder, so each round writes both files anew before it loads.
    for (const QByteArray& text : unreadable) {
        SCOPED_TRACE(text.toStdString());
        writeBytes(world.libraryPath(), text);
        // With an older copy already there, setting the file aside must replace an existing one;
        // the check after the save would otherwise find the older text.
        writeBytes(sibling(".unreadable"), "an older one");
        LogCapture loadLog;
        const auto notifier = world.loadedNotifier();
        EXPECT_TRUE(notifier->state().loaded);
        // Said at start, also when nothing is ever saved in this run.
        const QString unreadableLine = QStringLiteral("Could not read the gallery library ") +
                                       world.libraryPath() +
                                       QStringLiteral("; this run starts with an empty one");
        EXPECT_EQ(loadLog.count(QStringLiteral("GalleryLibrary"), unreadableLine), 1);
        // The count above compares only the text, so this also asks for the warning level and an
        // attached error.
        EXPECT_TRUE(
            std::any_of(loadLog.records().begin(), loadLog.records().end(), [&](const LogRecord& record) {
                return record.message == unreadableLine && record.level == LogLevel::Warning && record.error;
            }));
        EXPECT_EQ(notifier->state().snapshot(), GalleryLibrarySnapshot{});
        // Loading alone leaves the unreadable file where it is. Only a save moves it.
        EXPECT_EQ(readBytes(world.libraryPath()), text);

        // A new capture starts after the load, so the count below covers the save alone.
        LogCapture log;
        test::waitFor(notifier->save());
        EXPECT_EQ(readBytes(sibling(".unreadable")), text);
        EXPECT_EQ(readBytes(world.libraryPath()), GalleryLibrarySnapshot{}.encode());
        EXPECT_EQ(log.count(QStringLiteral("GalleryLibrary"),
                            QStringLiteral("Kept the gallery library that could not be read as ") +
                                sibling(".unreadable")),
                  1);
        // Kept once: the next save only replaces the library.
        test::waitFor(notifier->save());
        // Had the second save set the file aside again, the empty library written by the first
        // would be here instead of the text.
        EXPECT_EQ(readBytes(sibling(".unreadable")), text);
    }
}

TEST_F(LibraryStoreTest, aLoadWithoutAPlaceToSaveStillLoadsSaysSoAndWritesNothing) {
    {
        LogCapture log;
        // With no path the store has nowhere to read or write, yet the notifier must still reach
        // the loaded state.
        const auto notifier = world.loadedNotifier(std::make_shared<GalleryLibraryFile>(std::nullopt));
        EXPECT_TRUE(notifier->state().loaded);
        EXPECT_EQ(log.count(QStringLiteral("GalleryLibrary"),
                            QStringLiteral(
                                "Could not load the gallery library; changes are not saved in this run")),
                  1);
        // The save has to end normally even though nothing can be written, so callers need not
        // know about the missing place.
        test::waitFor(notifier->save());
    }
    // A backup that cannot be put in place: here a folder where the file's name is a dangling link.
    ASSERT_TRUE(QDir().mkpath(sibling(".bak")));
    // An existence check that follows links reports a dangling link as missing, which sends the
    // load to the backup. The name is still taken, though, and POSIX rename does not put a folder
    // over something that is not one.
    ASSERT_EQ(::symlink(qPrintable(world.folder.filePath(QStringLiteral("nowhere"))),
                        qPrintable(world.libraryPath())),
              0);
    LogCapture log;
    const auto notifier = world.loadedNotifier();
    EXPECT_TRUE(notifier->state().loaded);
    EXPECT_EQ(
        log.count(QStringLiteral("GalleryLibrary"),
                  QStringLiteral("Could not restore the gallery library from its backup; changes are not "
                                 "saved in this run")),
        1);
    // After the failed restore a save must not write: the backup may be the only copy left.
    test::waitFor(notifier->save());
    EXPECT_TRUE(QFileInfo(sibling(".bak")).isDir());
    // This check follows the link too, so it also shows that nothing was written through it to the
    // link's target.
    EXPECT_FALSE(QFileInfo::exists(world.libraryPath()));
    EXPECT_FALSE(QFileInfo::exists(sibling(".tmp")));
}

// Saves that arrive during a write share a single follow-up write. Four saves therefore lead to
// two writes: one for the first, one for the other three.
TEST_F(LibraryStoreTest, savesAskedForDuringAWriteAreServedByExactlyOneMoreWrite) {
    const auto store = std::make_shared<FakeLibraryStore>();
    store->writeGate = std::make_shared<Completion>();
    const auto notifier = world.loadedNotifier(store);
    QCoro::Task<> first = notifier->save();
    // The first write starts within the call to save, before the event loop runs.
    EXPECT_EQ(store->writesStarted, 1);
    QCoro::Task<> second = notifier->save();
    QCoro::Task<> third = notifier->save();
    QCoro::Task<> fourth = notifier->save();
    // Gives a wrongly queued second write the chance to start before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(store->writesStarted, 1);
    store->releaseWrites();
    ASSERT_TRUE(processEventsUntil([&] { return store->writesStarted == 2; }));
    // The first write began before this save was asked for, so its end must not complete this
    // task. The follow-up write is held by the gate as well and needs its own release.
    EXPECT_FALSE(second.isReady());
    store->releaseWrites();
    // Tasks can be moved but not copied, hence the pointers in the list.
    for (QCoro::Task<>* task : {&first, &second, &third, &fourth})
        test::waitFor(std::move(*task));
    EXPECT_EQ(store->writesStarted, 2);
}

TEST_F(LibraryStoreTest, aSaveAskedForBeforeTheLoadEndedWritesTheLibraryThatWasRead) {
    const auto store = std::make_shared<FakeLibraryStore>();
    store->stored = someLibrary();
    store->loadGate = std::make_shared<Completion>();
    // Uses the plain notifier, since waiting for the load would not end while the gate is closed.
    const auto notifier = world.notifier(store);
    QCoro::Task<> early = notifier->save();
    QCoreApplication::processEvents();
    EXPECT_EQ(store->writesStarted, 0);
    store->loadGate->complete();
    test::waitFor(std::move(early));
    ASSERT_EQ(store->written.size(), 1);
    // A save that ran ahead of the load would have written an empty library over the stored one.
    EXPECT_EQ(store->written.front(), someLibrary());
}

TEST_F(LibraryStoreTest, aFailedWriteIsLoggedAndTheNextSaveTriesAgain) {
    const auto store = std::make_shared<FakeLibraryStore>();
    const auto notifier = world.loadedNotifier(store);
    store->failWrites = true;
    LogCapture log;
    // The wait returns without an exception: a failed write reaches the log, not the caller.
    test::waitFor(notifier->save());
    ASSERT_EQ(
        log.count(QStringLiteral("GalleryLibrary"), QStringLiteral("Could not save the gallery library")), 1);
    // The assertion above guarantees a record, so back() is valid here.
    EXPECT_EQ(log.records().back().error, QStringLiteral("disk full"));
    store->failWrites = false;
    test::waitFor(notifier->save());
    // Only the successful write is recorded, so two saves leave one entry.
    EXPECT_EQ(store->written.size(), 1);
}

TEST_F(LibraryStoreTest, theLoadRepairsTitlesAndTheRecentsLimitAndSavesOnlyWhenItDid) {
    const QString exported = QStringLiteral("/Pictures/uuid=1&code=2&library=3&type=4&mode=5/photo.jpeg");
    // Each album has its own photo and is one second newer than the one before, all on the device
    // with fingerprint ff. With a limit of 5, the album with index 0 is the oldest and goes.
    QList<RecentAlbum> sixOnOneDevice;
    for (int index = 0; index < 6; ++index)
        sixOnOneDevice.append(album(QString::number(index), {photoAt(QStringLiteral("/p/%1.jpg").arg(index))},
                                    QStringLiteral("p"), QStringLiteral("ff"), 1'700'000'000 + index));
    struct Case {
        const char* name;
        QList<RecentAlbum> albums;
        int limit;
        qsizetype albumsAfter;
        QString firstTitleAfter;
        // Number of writes the load must cause by itself; the test never calls save.
        int writes;
    };
    const Case cases[] = {
        {"an album of exported photos gets the generic title",
         {album(QStringLiteral("x"), {photoAt(exported)}, QStringLiteral("Trip"), std::nullopt,
                1'700'000'000)},
         20,
         1,
         QStringLiteral("Photos"),
         1},
        {"an album that has it already stays",
         {album(QStringLiteral("x"), {photoAt(exported)}, QStringLiteral("Photos"), std::nullopt,
                1'700'000'000)},
         20,
         1,
         QStringLiteral("Photos"),
         0},
        {"a lower limit drops the oldest album", sixOnOneDevice, 5, 5, QStringLiteral("p"), 1},
        {"albums within the limit stay", sixOnOneDevice, 6, 6, QStringLiteral("p"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit has to be set before the notifier is created, because the load applies it.
        test::waitFor(world.settings->setRecentMaxEntries(c.limit));
        const auto store = std::make_shared<FakeLibraryStore>();
        store->stored = GalleryLibrarySnapshot{{}, std::nullopt, c.albums};
        {
            // The inner scope destroys this notifier before a second one opens the same store.
            const auto notifier = world.loadedNotifier(store);
            // The repair is written after the load, so it has to be waited for. Where no write is
            // expected the condition holds at once, and the event round below brings out an
            // unwanted one.
            ASSERT_TRUE(processEventsUntil([&] { return store->writesStarted == c.writes; }));
            QCoreApplication::processEvents();
            ASSERT_EQ(notifier->state().recentAlbums.size(), c.albumsAfter);
            EXPECT_EQ(notifier->state().recentAlbums.front().generatedTitle, c.firstTitleAfter);
            EXPECT_EQ(store->writesStarted, c.writes);
        }
        // What the repair wrote needs no repair the next time.
        store->writesStarted = 0;
        const auto again = world.loadedNotifier(store);
        QCoreApplication::processEvents();
        EXPECT_EQ(store->writesStarted, 0);
    }
}

TEST_F(LibraryStoreTest, aStaleBookmarkMovesThePhotoInTheSelectionAndEveryAlbumAndSavesOnce) {
    const QString moved = world.folder.filePath(QStringLiteral("moved.jpg"));
    // Five bytes, unlike the stored size of 100, so the size check below can tell that the file
    // was looked at again.
    writeBytes(moved, "jpeg!");
    GalleryItem picked = photoAt(QStringLiteral("/gone/old.jpg"));
    picked.bookmarkData = QStringLiteral("bm-old");
    const GalleryItem other = photoAt(QStringLiteral("/p/other.jpg"));
    const auto store = std::make_shared<FakeLibraryStore>();
    // The bookmarked photo sits in three places, the selection and two albums, at different
    // positions.
    store->stored = GalleryLibrarySnapshot{
        {picked, other},
        MicrosTimestamp(1'700'000'500'000'000, false),
        {album(QStringLiteral("both"), {other, picked}, QStringLiteral("p"), std::nullopt, 1'700'000'400),
         album(QStringLiteral("one"), {picked}, QStringLiteral("old.jpg"), std::nullopt, 1'700'000'300)}};
    world.host.answer(QStringLiteral("resolveSecurityScopedBookmark"), [&](const QVariantMap&, auto respond) {
        // The reply reports started access, which obliges the receiver to end it, and a stale
        // bookmark, which comes with its replacement.
        respond(ChannelReply::success(QVariantMap{{QStringLiteral("path"), moved},
                                                  {QStringLiteral("bookmarkData"), QStringLiteral("bm-new")},
                                                  {QStringLiteral("accessStarted"), true},
                                                  {QStringLiteral("stale"), true}}));
    });
    world.host.answer(QStringLiteral("stopSecurityScopedBookmarkAccess"),
                      [](const QVariantMap&, auto respond) { respond(ChannelReply::success()); });

    const auto notifier = world.loadedNotifier(store);
    ASSERT_TRUE(processEventsUntil([&] { return store->written.size() == 1; }));
    // Another round of events would reveal a separate save for each place that changed.
    QCoreApplication::processEvents();
    EXPECT_EQ(store->writesStarted, 1);
    // The same photo is resolved once, and its access ended once.
    EXPECT_EQ(world.host.calls, (QStringList{QStringLiteral("resolveSecurityScopedBookmark bm-old"),
                                             QStringLiteral("stopSecurityScopedBookmarkAccess ") + moved}));

    const GalleryItem& refreshed = notifier->state().workingSelection.front();
    EXPECT_EQ(refreshed.path, moved);
    EXPECT_EQ(refreshed.bookmarkData, QStringLiteral("bm-new"));
    EXPECT_EQ(refreshed.size, 5);
    // Compared in milliseconds, the precision of Qt's file time, although the item's timestamp is
    // built from microseconds.
    EXPECT_EQ(refreshed.modifiedAt->millisSinceEpoch(), QFileInfo(moved).lastModified().toMSecsSinceEpoch());
    // The name stays old.jpg as stored, even though the file is now called moved.jpg.
    EXPECT_EQ(refreshed.displayName, picked.displayName);
    for (const RecentAlbum& held : notifier->state().recentAlbums) {
        EXPECT_TRUE(held.orderedItems.contains(refreshed)) << held.id.toStdString();
        // The hash is derived from the items, so replacing one means computing it again; an album
        // with the old hash would no longer match its own selection.
        EXPECT_EQ(held.selectionHash, selectionHash(held.orderedItems));
    }
    EXPECT_EQ(notifier->state().modifiedAt, store->stored->modifiedAt);
    EXPECT_EQ(store->written.front(), notifier->state().snapshot());
}

TEST_F(LibraryStoreTest, aBookmarkThatCannotBeResolvedKeepsTheItemAsStored) {
    GalleryItem picked = photoAt(QStringLiteral("/p/a.jpg"));
    picked.bookmarkData = QStringLiteral("bm");
    const auto store = std::make_shared<FakeLibraryStore>();
    store->stored = GalleryLibrarySnapshot{{picked}, std::nullopt, {}};
    world.host.answer(QStringLiteral("resolveSecurityScopedBookmark"), [](const QVariantMap&, auto respond) {
        respond(ChannelReply::error(QStringLiteral("bookmark-resolve-failed"), QStringLiteral("gone")));
    });
    const auto notifier = world.loadedNotifier(store);
    // The load does not wait for the bookmark, so the test first waits for the host call and then
    // lets the reply be handled.
    ASSERT_TRUE(processEventsUntil([&] { return !world.host.calls.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(notifier->state().workingSelection, QList<GalleryItem>{picked});
    // Nothing changed, so nothing is saved.
    EXPECT_EQ(store->writesStarted, 0);
}

} // namespace
