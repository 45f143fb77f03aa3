/*
 * Exercises the three stores a rendition's bytes pass through: the in-memory cache with its entry
 * and byte limits, the pool of read buffers, and the disk cache with its file names, writes, reads
 * and prunes. The disk tests share a fixture with a temporary root and a fake clock, and wait for
 * each asynchronous read, write or prune before they look at the folder. Prune delays follow the
 * fake clock, while file ages are real file times that the tests set back by hand. Large files are
 * sparse, so hundreds of mebibytes cost little.
 */
#include "gallery/rendition/AssetBytesCache.h"
#include "gallery/rendition/RenditionDiskCache.h"
#include "gallery/rendition/RenditionReadBuffers.h"

#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

using namespace std::chrono_literals;

constexpr qint64 mebibyte = 1024 * 1024;

// Small limits, 3 entries and 10 bytes, let each limit be crossed on its own: "d" breaks the entry
// limit while the bytes still fit, and "e" breaks the byte limit.
TEST(AssetBytesCache, dropsTheLeastRecentlyUsedBeyondEitherLimit) {
    AssetBytesCache cache(3, 10);
    cache.insert(QStringLiteral("a"), "111");
    cache.insert(QStringLiteral("b"), "222");
    cache.insert(QStringLiteral("c"), "333");
    // A hit makes "a" the newest, so "b" is the oldest when "d" comes.
    EXPECT_EQ(cache.find(QStringLiteral("a")), QByteArray("111"));
    cache.insert(QStringLiteral("d"), "4");
    EXPECT_FALSE(cache.contains(QStringLiteral("b")));
    EXPECT_EQ(cache.entryCount(), 3);
    // What is left is "a" with 3 bytes, "c" with 3 and "d" with 1.
    EXPECT_EQ(cache.byteCount(), 7);

    // Over the byte limit: the oldest go until it fits, and what is larger than the limit is not kept.
    cache.insert(QStringLiteral("e"), "55555");
    EXPECT_FALSE(cache.contains(QStringLiteral("c")));
    EXPECT_TRUE(cache.contains(QStringLiteral("a")));
    // With "e" the total would be 3 + 3 + 1 + 5 = 12. Dropping "c", by now the oldest, brings it
    // to 9, so "a" and "d" stay.
    EXPECT_EQ(cache.byteCount(), 9);
    cache.insert(QStringLiteral("huge"), QByteArray(11, 'x'));
    // An oversized insert does more than fail to stay: the entries held before it are gone as
    // well, and the byte count returns to zero with them.
    EXPECT_EQ(cache.entryCount(), 0);
    EXPECT_EQ(cache.byteCount(), 0);

    // Inserting a held key replaces it and counts its bytes once.
    cache.insert(QStringLiteral("a"), "1");
    cache.insert(QStringLiteral("a"), "12");
    EXPECT_EQ(cache.byteCount(), 2);
    EXPECT_EQ(cache.find(QStringLiteral("missing")), std::nullopt);
    cache.clear();
    EXPECT_EQ(cache.entryCount(), 0);
    EXPECT_EQ(cache.byteCount(), 0);
}

// One-byte values keep the total at 125 bytes or less, so it is the entry limit that acts. Keys
// "0" to "4" are the five oldest of 125 and go, and the checks on "4" and "5" sit on both sides of
// that border.
TEST(AssetBytesCache, holdsAtMost120EntriesByDefault) {
    AssetBytesCache cache;
    for (int i = 0; i < 125; ++i)
        cache.insert(QString::number(i), "x");
    EXPECT_EQ(cache.entryCount(), 120);
    EXPECT_FALSE(cache.contains(QStringLiteral("4")));
    EXPECT_TRUE(cache.contains(QStringLiteral("5")));
}

// Unlike insert(), insertIfRoom() refuses rather than evicts. With "111" held, 7 more bytes make
// exactly 10 and are taken, while 8 make 11 and are refused. Replacing "c" counts only its new
// size: 1 + 1 + 8 = 10, where adding the old 4 bytes would give 14.
TEST(AssetBytesCache, insertIfRoomTakesOnlyRoomThatDropsNothing) {
    struct Case {
        const char* name;
        QList<std::pair<QString, QByteArray>> held;
        QString key;
        QByteArray bytes;
        bool taken;
    };
    // Limits: 3 entries, 10 bytes.
    const Case cases[] = {
        {"room for both", {{"a", "111"}}, "b", "2222", true},
        {"exactly the byte limit", {{"a", "111"}}, "b", "2222222", true},
        {"one byte over", {{"a", "111"}}, "b", "22222222", false},
        {"an entry too many", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, "d", "4", false},
        {"replacing its own key counts as room",
         {{"a", "1"}, {"b", "2"}, {"c", "3333"}},
         "c",
         "33333333",
         true},
        {"larger than the limit alone", {}, "a", QByteArray(11, 'x'), false},
    };
    for (const Case& c : cases) {
        AssetBytesCache cache(3, 10);
        for (const auto& [key, bytes] : c.held)
            cache.insert(key, bytes);
        EXPECT_EQ(cache.insertIfRoom(c.key, c.bytes), c.taken) << c.name;
        // Whatever the answer, nothing that was held is dropped.
        for (const auto& [key, bytes] : c.held)
            EXPECT_TRUE(cache.contains(key)) << c.name;
        // The lookup has to agree with the returned answer: taken bytes are found as given, and a
        // refused key does not show up with them.
        EXPECT_EQ(cache.find(c.key) == c.bytes, c.taken) << c.name;
    }
}

TEST(RenditionReadBuffers, aBufferIsFilledAgainOnlyOnceNothingHoldsIt) {
    RenditionReadBuffers buffers(4 * mebibyte);
    RenditionReadBuffers::Taken first = buffers.take(mebibyte);
    // Filling goes through the data pointer that take() hands out. Asking a shared QByteArray for
    // writable data would detach it and fill a copy instead of the pooled memory.
    std::fill_n(first.data, mebibyte, 'a');
    const char* firstMemory = first.bytes.constData();
    // This copy shares the memory of first.bytes, so after first is reset it still counts as a
    // holder. It plays the part of a reply that is still being sent.
    QByteArray served = first.bytes;
    first = {};

    // Held: the next hit gets other memory, and the held bytes stay as they were.
    RenditionReadBuffers::Taken second = buffers.take(mebibyte);
    EXPECT_NE(second.bytes.constData(), firstMemory);
    std::fill_n(second.data, mebibyte, 'b');
    EXPECT_EQ(served, QByteArray(mebibyte, 'a'));
    EXPECT_EQ(buffers.keptCount(), 2);

    // Let go: its memory serves again, at a smaller size too.
    served = {};
    const RenditionReadBuffers::Taken third = buffers.take(mebibyte / 2);
    // second is still held, so the memory let go by served is the one buffer free for reuse.
    // Getting the same address back proves that nothing new was allocated, and the kept count
    // stays at 2.
    EXPECT_EQ(third.bytes.constData(), firstMemory);
    EXPECT_EQ(third.bytes.size(), mebibyte / 2);
    EXPECT_EQ(buffers.keptCount(), 2);
}

// Two buffers of 1 MiB fill the 2 MiB the pool may keep, so the third take has to push something
// out although nothing is free.
TEST(RenditionReadBuffers, buffersInUseAreForgottenToStayWithinTheKeptBytes) {
    RenditionReadBuffers buffers(2 * mebibyte);
    const RenditionReadBuffers::Taken a = buffers.take(mebibyte);
    const RenditionReadBuffers::Taken b = buffers.take(mebibyte);
    EXPECT_EQ(buffers.keptCount(), 2);
    // Both in use: a third one takes the place of those in use, which stay valid for their holders.
    std::fill_n(a.data, mebibyte, 'a');
    const RenditionReadBuffers::Taken c = buffers.take(mebibyte);
    std::fill_n(c.data, mebibyte, 'c');
    // Had the third buffer reused the memory of a, the fill with 'c' would show here. Being
    // forgotten by the pool costs a holder nothing, because its QByteArray keeps the memory alive.
    EXPECT_EQ(a.bytes, QByteArray(mebibyte, 'a'));
    EXPECT_LE(buffers.keptCount(), 2);
    // Larger than every kept buffer together: one of its own, and the kept ones stay.
    const int kept = buffers.keptCount();
    const RenditionReadBuffers::Taken huge = buffers.take(3 * mebibyte);
    EXPECT_EQ(huge.bytes.size(), 3 * mebibyte);
    // 3 MiB can never fit within the 2 MiB limit, so the buffer is handed out without being kept,
    // and the smaller ones are not thrown away for it.
    EXPECT_EQ(buffers.keptCount(), kept);
}

// Gives each test its own empty root, with the cache folder below it. The cache holds a pointer to
// the clock, so the clock has to be declared before the cache and is destroyed after it.
class RenditionDiskCacheTest : public ::testing::Test {
protected:
    QString folder() const { return QDir(root.path()).filePath(RenditionDiskCache::directoryName); }
    QString finalPath(const QString& itemKey, GalleryAssetVariant variant, int edge, int quality) const {
        return QDir(folder()).filePath(RenditionDiskCache::fileName(itemKey, variant, edge, quality));
    }
    // A file of `size` bytes that takes no room on disk, modified `age` before now.
    QString sparseFile(const QString& name, qint64 size, std::chrono::seconds age) const {
        // The cache folder has to exist by now, or the open fails. Tests that call this ask for
        // renditionCacheDirectory() or write a rendition first.
        const QString path = QDir(folder()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        // Closed before the time is set, so that no later flush or close can move the modification
        // time back to now.
        file.close();
        std::filesystem::last_write_time(path.toStdString(),
                                         std::filesystem::file_time_type::clock::now() - age);
        return path;
    }
    // File times come from the file system's real clock and not from the FakeClock. Advancing the
    // fake clock therefore does not age a file; tests set its time back instead.
    static std::filesystem::file_time_type modified(const QString& path) {
        return std::filesystem::last_write_time(path.toStdString());
    }

    QTemporaryDir root;
    FakeClock clock;
    RenditionDiskCache cache{RenditionDiskCache::Dependencies{&clock}, root.path()};
};

TEST_F(RenditionDiskCacheTest, namesFilesByTheHashOfKeyVariantEdgeAndQuality) {
    const QString key = QStringLiteral("file:/p/ä.jpg:10:20");
    // The hashed text joins key, variant, edge and quality with colons, as UTF-8; the "ä" in the
    // key would expose another encoding. A change to this format orphans the files already on
    // disk, since they would no longer be found under their names.
    const QByteArray expected =
        QCryptographicHash::hash(QStringLiteral("file:/p/ä.jpg:10:20:display:1920:85").toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex() +
        ".jpg";
    EXPECT_EQ(RenditionDiskCache::fileName(key, GalleryAssetVariant::Display, 1920, 85), expected);
    // SHA-256 has 32 bytes, which makes 64 hex digits, and ".jpg" adds 4.
    EXPECT_EQ(RenditionDiskCache::fileName(key, GalleryAssetVariant::Thumbnail, 256, 75).size(), 64 + 4);
    EXPECT_NE(RenditionDiskCache::fileName(key, GalleryAssetVariant::Display, 1920, 85),
              RenditionDiskCache::fileName(key, GalleryAssetVariant::Display, 2560, 85));
}

TEST_F(RenditionDiskCacheTest, writesOnceUnderATemporaryNameAndAReadTouchesTheFile) {
    const QString key = QStringLiteral("asset:A");
    EXPECT_EQ(test::waitFor(cache.read(key, GalleryAssetVariant::Display, 1920, 85)), std::nullopt);
    EXPECT_TRUE(test::waitFor(cache.write("jpeg bytes", key, GalleryAssetVariant::Display, 1920, 85)));
    const QString path = finalPath(key, GalleryAssetVariant::Display, 1920, 85);
    // Only the final file is left: the temporary one was renamed.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    // "jpeg bytes" is 10 bytes long. The refused second write below must leave this count alone,
    // or prunes would come due for bytes that never reached the disk.
    EXPECT_EQ(cache.bytesSincePrune(), 10);

    // Another session's write of the same rendition finds the file and writes nothing.
    EXPECT_FALSE(test::waitFor(cache.write("other bytes", key, GalleryAssetVariant::Display, 1920, 85)));
    EXPECT_EQ(cache.bytesSincePrune(), 10);

    std::filesystem::last_write_time(path.toStdString(), std::filesystem::file_time_type::clock::now() - 1h);
    const auto before = modified(path);
    EXPECT_EQ(test::waitFor(cache.read(key, GalleryAssetVariant::Display, 1920, 85)),
              QByteArray("jpeg bytes"));
    // The file was set back one hour and a read sets it to about now. The half-hour margin tells
    // the two apart however coarse the file system's times are.
    EXPECT_GT(modified(path), before + 30min);
    EXPECT_EQ(test::waitFor(cache.read(key, GalleryAssetVariant::Display, 2560, 85)), std::nullopt);
}

TEST_F(RenditionDiskCacheTest, aReadSetsTheFilesTimeAtMostOnceAMinute) {
    const QString key = QStringLiteral("asset:T");
    ASSERT_TRUE(test::waitFor(cache.write("bytes", key, GalleryAssetVariant::Display, 1920, 85)));
    const QString path = finalPath(key, GalleryAssetVariant::Display, 1920, 85);
    // Every round sets the age anew, so a touch in one cannot influence the next. At 30 s and 50 s
    // the time is recent enough to be left alone; at 61 s the minute has passed and the read
    // renews it.
    for (const auto& [age, touched] : {std::pair{30s, false}, std::pair{50s, false}, std::pair{61s, true}}) {
        const auto then = std::filesystem::file_time_type::clock::now() - age;
        std::filesystem::last_write_time(path.toStdString(), then);
        ASSERT_TRUE(test::waitFor(cache.read(key, GalleryAssetVariant::Display, 1920, 85)));
        // An untouched file still has exactly the time then, and a touched one is at least a
        // minute newer, so 10 s separates them clearly.
        EXPECT_EQ(modified(path) > then + 10s, touched) << age.count();
    }
}

// Guards the reuse of read buffers: a later read must not fill memory that an earlier result still
// shows to its holder.
TEST_F(RenditionDiskCacheTest, aFileReplacedWhileItsBytesAreServedGivesEachReaderOneWholeVersion) {
    const QString key = QStringLiteral("asset:R");
    const QByteArray old(3 * mebibyte, 'o');
    ASSERT_TRUE(test::waitFor(cache.write(old, key, GalleryAssetVariant::Display, 3840, 85)));
    const QString path = finalPath(key, GalleryAssetVariant::Display, 3840, 85);
    // Still being sent to one display while another asks for the same rendition.
    const std::optional<QByteArray> sending =
        test::waitFor(cache.read(key, GalleryAssetVariant::Display, 3840, 85));
    ASSERT_EQ(sending, old);

    // Replaced the way every writer of the folder replaces a file: a new file renamed over it, here of
    // the same size and of another size.
    for (const QByteArray& next : {QByteArray(3 * mebibyte, 'n'), QByteArray(2 * mebibyte + 7, 'm')}) {
        const QString temporary = path + QStringLiteral(".1_1.tmp");
        QFile file(temporary);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(next), next.size());
        file.close();
        // The POSIX rename replaces an existing target in one step, whereas QFile::rename refuses
        // when the target exists.
        ASSERT_EQ(::rename(temporary.toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0);
        EXPECT_EQ(test::waitFor(cache.read(key, GalleryAssetVariant::Display, 3840, 85)), next);
        // The earlier result is compared after each new read. The replacement of equal size
        // matters most, since it would fit exactly into the buffer that sending still holds.
        EXPECT_EQ(*sending, old);
    }
}

TEST_F(RenditionDiskCacheTest, withoutACacheDirectoryNothingIsReadOrWritten) {
    // A null root stands for a system without a cache directory. Writes then return false, reads
    // find nothing and a prune simply ends, so callers need no special case.
    RenditionDiskCache homeless(RenditionDiskCache::Dependencies{&clock}, std::nullopt);
    EXPECT_FALSE(
        test::waitFor(homeless.write("bytes", QStringLiteral("k"), GalleryAssetVariant::Display, 1920, 85)));
    EXPECT_EQ(test::waitFor(homeless.read(QStringLiteral("k"), GalleryAssetVariant::Display, 1920, 85)),
              std::nullopt);
    test::waitFor(homeless.prune());

    // A folder that cannot be made (a file is in its way) fails the same way, and keeps failing.
    QFile blocker(QDir(root.path()).filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The root given here is a plain file, so no folder can be made below it, whatever rights the
    // test runs with.
    RenditionDiskCache blocked(RenditionDiskCache::Dependencies{&clock}, blocker.fileName());
    EXPECT_EQ(blocked.renditionCacheDirectory(), std::nullopt);
    EXPECT_FALSE(
        test::waitFor(blocked.write("bytes", QStringLiteral("k"), GalleryAssetVariant::Display, 1920, 85)));
    // The failed write also leaves no prune waiting, as there is no folder to tidy.
    EXPECT_FALSE(blocked.isPruneScheduled());
}

TEST_F(RenditionDiskCacheTest, theFirstWriteThatFailsIsLoggedOnceAsAWarningAndTheNextStaySilent) {
    ASSERT_TRUE(test::waitFor(
        cache.write("kept", QStringLiteral("asset:0"), GalleryAssetVariant::Display, 1920, 85)));
    // The folder stops taking files (as a full disk does): a file now stands where it was.
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    // A plain file under the folder's name makes later writes fail even for a user whom folder
    // permissions would not stop.
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    LogCapture log;
    // Filters by logger and level, so that unrelated records cannot upset the counts, and reads
    // the log afresh at each call.
    const auto warnings = [&] {
        QList<LogRecord> found;
        for (const LogRecord& record : log.records())
            if (record.loggerName == QStringLiteral("RenditionDiskCache") &&
                record.level == LogLevel::Warning)
                found.append(record);
        return found;
    };
    EXPECT_FALSE(test::waitFor(
        cache.write("bytes", QStringLiteral("asset:1"), GalleryAssetVariant::Display, 1920, 85)));
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_EQ(
        warnings().front().message,
        QStringLiteral("Could not keep a rendition in %1; renditions stay in memory only").arg(folder()));
    EXPECT_TRUE(warnings().front().error);

    // Thumbnails go the same way, and every failure after the first is not logged again.
    EXPECT_FALSE(test::waitFor(
        cache.write("bytes", QStringLiteral("asset:2"), GalleryAssetVariant::Thumbnail, 256, 75)));
    EXPECT_FALSE(test::waitFor(
        cache.write("bytes", QStringLiteral("asset:3"), GalleryAssetVariant::Display, 1920, 85)));
    EXPECT_EQ(warnings().size(), 1);
    // These are the 4 bytes of "kept"; the three failed writes added nothing.
    EXPECT_EQ(cache.bytesSincePrune(), 4);
}

// Ages run from 10,000 s for the first file down to 4,100 s for the last. Eight deletions leave
// 520 MiB, still above 512, and the ninth leaves 510, so exactly files 0 to 8 go.
TEST_F(RenditionDiskCacheTest, pruneDeletesTheOldestJpegsDownTo512MiBAndNothingElse) {
    ASSERT_TRUE(cache.renditionCacheDirectory());
    // 600 MiB of renditions, one per 10 MiB, the first the oldest.
    QStringList renditions;
    for (int i = 0; i < 60; ++i)
        renditions.append(sparseFile(QStringLiteral("%1.jpg").arg(i, 2, 10, QLatin1Char('0')), 10 * mebibyte,
                                     std::chrono::seconds(10'000 - i * 100)));
    // This file and the text file are older than every rendition, so they would go first if a
    // prune considered them. If their 100 MiB merely counted, 19 renditions would have to go
    // instead of 9.
    const QString temporary =
        sparseFile(QStringLiteral("00.jpg.4711_1700000000123456.tmp"), 50 * mebibyte, 99'999s);
    const QString other = sparseFile(QStringLiteral("notes.txt"), 50 * mebibyte, 99'999s);
    QDir(folder()).mkdir(QStringLiteral("nested.jpg"));

    test::waitFor(cache.prune());

    qint64 kept = 0;
    for (int i = 0; i < 60; ++i) {
        const bool deleted = i < 9;
        EXPECT_EQ(QFile::exists(renditions[i]), !deleted) << i;
        if (!deleted)
            kept += QFileInfo(renditions[i]).size();
    }
    EXPECT_LE(kept, RenditionDiskCache::sizeLimit);
    EXPECT_TRUE(QFile::exists(temporary));
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_TRUE(QFileInfo(QDir(folder()).filePath(QStringLiteral("nested.jpg"))).isDir());
    EXPECT_EQ(cache.bytesSincePrune(), 0);
}

TEST_F(RenditionDiskCacheTest, aReadKeepsARenditionThroughThePruneThatTakesOlderOnes) {
    ASSERT_TRUE(cache.renditionCacheDirectory());
    const QString key = QStringLiteral("asset:used");
    ASSERT_TRUE(test::waitFor(cache.write("used", key, GalleryAssetVariant::Thumbnail, 256, 75)));
    const QString used = finalPath(key, GalleryAssetVariant::Thumbnail, 256, 75);
    // Two hours back makes this the oldest of the three files. Without the read below the prune
    // would take it first, and then unused.jpg too, as 600 MiB would still be over the limit.
    std::filesystem::last_write_time(used.toStdString(), std::filesystem::file_time_type::clock::now() - 2h);
    const QString unused = sparseFile(QStringLiteral("unused.jpg"), 300 * mebibyte, 1h);
    const QString recent = sparseFile(QStringLiteral("recent.jpg"), 300 * mebibyte, 1min);
    ASSERT_TRUE(test::waitFor(cache.read(key, GalleryAssetVariant::Thumbnail, 256, 75)));

    // After the read the order by age is unused, recent, used. Deleting unused.jpg leaves a little
    // over 300 MiB, so the prune stops there.
    test::waitFor(cache.prune());
    EXPECT_TRUE(QFile::exists(used));
    EXPECT_FALSE(QFile::exists(unused));
    EXPECT_TRUE(QFile::exists(recent));
}

TEST_F(RenditionDiskCacheTest, aPruneRunsAtFirstUseAndFiveSecondsAfter16MiBWritten) {
    ASSERT_TRUE(cache.renditionCacheDirectory());
    EXPECT_TRUE(cache.isPruneScheduled());
    // The first-use prune: without delay.
    const QString old = sparseFile(QStringLiteral("old.jpg"), 600 * mebibyte, 1h);
    clock.advance(0ms);
    // Both conditions are needed: idle alone could already be true before the prune has begun, and
    // the missing file alone does not say that it has ended. The byte counts below rely on a
    // finished prune.
    ASSERT_TRUE(processEventsUntil([&] { return cache.isPruneIdle() && !QFile::exists(old); }));

    // 16 MiB less one byte written: no prune yet.
    const QByteArray bulk(8 * mebibyte, 'j');
    ASSERT_TRUE(
        test::waitFor(cache.write(bulk, QStringLiteral("a"), GalleryAssetVariant::Display, 3840, 85)));
    ASSERT_TRUE(test::waitFor(cache.write(bulk.left(8 * mebibyte - 1), QStringLiteral("b"),
                                          GalleryAssetVariant::Display, 3840, 85)));
    EXPECT_FALSE(cache.isPruneScheduled());
    // 8 MiB and 8 MiB less one byte make 16,777,215 bytes; this single byte reaches 16,777,216 and
    // sets the prune.
    ASSERT_TRUE(test::waitFor(cache.write("j", QStringLiteral("c"), GalleryAssetVariant::Display, 3840, 85)));
    EXPECT_TRUE(cache.isPruneScheduled());

    const QString older = sparseFile(QStringLiteral("older.jpg"), 600 * mebibyte, 2h);
    clock.advance(4999ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFile::exists(older));
    // A second schedule while one waits changes nothing.
    cache.schedulePrune(1h);
    clock.advance(1ms);
    // 4,999 ms and 1 ms add up to the five seconds. Had the one-hour request replaced the waiting
    // one, the file would still be there and this wait would fail.
    ASSERT_TRUE(processEventsUntil([&] { return cache.isPruneIdle() && !QFile::exists(older); }));
    EXPECT_EQ(cache.bytesSincePrune(), 0);
    EXPECT_FALSE(cache.isPruneScheduled());
}

} // namespace
