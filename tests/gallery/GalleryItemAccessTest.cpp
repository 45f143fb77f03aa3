/*
 * Checks how the bytes of a gallery item are reached, with a scripted host and an in-memory photo
 * library in place of the real ones. A file item goes through the host's bookmark calls, recorded
 * in host.calls; an asset item goes through the photo library, which records the sizes and
 * qualities asked of it. ItemAccessTest owns the host, clock, library and found-asset memory, and
 * ItemBytesTest puts the byte source on top of the same objects. Since the recorded calls pile up,
 * a test clears them before it compares the next operation.
 */
#include "gallery/media/GalleryItemAccess.h"
#include "core/channel/ChannelError.h"
#include "gallery/media/GalleryItemBytes.h"
#include "gallery/media/NoPhotoLibrary.h"

#include "gallery/fixtures/FakeGalleryHost.h"
#include "gallery/fixtures/TestImages.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

// A photo library that holds the assets a test puts in it; "broken" fails every request.
class FakePhotoLibrary : public PhotoLibrary {
public:
    // As a coroutine this keeps the exception in the task, so the caller meets it when it awaits
    // the result, as it would with a library that fails while working.
    QCoro::Task<std::optional<PhotoLibraryAsset>> findAsset(QString id) override {
        if (id == QLatin1String("broken"))
            throw std::runtime_error("library offline");
        co_return assets.contains(id) ? std::optional<PhotoLibraryAsset>(assets.value(id)) : std::nullopt;
    }
    // No asset has a file of its own here, so the bytes of an asset can come from assetJpeg alone.
    QCoro::Task<std::optional<QString>> assetFile(PhotoLibraryAsset) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QByteArray>> assetJpeg(PhotoLibraryAsset asset, QSize size,
                                                     int quality) override {
        // The entry reads like "A 256x128 q78", which lets a test check the size and quality asked
        // for without decoding a picture.
        requests.append(
            QStringLiteral("%1 %2x%3 q%4").arg(asset.id).arg(size.width()).arg(size.height()).arg(quality));
        co_return QByteArray("jpeg");
    }

    QHash<QString, PhotoLibraryAsset> assets;
    QStringList requests;
};

// The bookmark is the path itself, so the calls the host records can be compared with the path.
// The kind is left at its default, which is a file.
GalleryItem fileItem(const QString& path, bool withBookmark = true) {
    GalleryItem item;
    item.path = path;
    if (withBookmark)
        item.bookmarkData = path;
    return item;
}

GalleryItem accessAssetItem(const QString& id) {
    GalleryItem item;
    item.kind = GalleryItemKind::MobileLibraryAsset;
    item.assetId = id;
    return item;
}

// A file that can't be opened would give an empty string here, not an empty optional. Where a test
// expects std::nullopt for a missing file, that answer must therefore come from withFileAccess and
// not from this reader.
QCoro::Task<QString> readFirstByte(QString path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    co_return QString::fromLatin1(file.read(1));
}

// The co_return after the throw is not reached, but it makes the function a coroutine. Without it
// the exception would leave the call itself instead of travelling in the task.
QCoro::Task<QString> failOn(QString) {
    throw std::runtime_error("cannot read");
    co_return QString();
}

class ItemAccessTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so access already holds the host's client when
    // the bookmark answer is installed.
    ItemAccessTest() { host.resolveBookmarksAsPaths(); }

    // An entry of host.calls is the method name, a space and the path; stop and resolve build such
    // entries so that a whole sequence can be compared at once.
    QString stop(const QString& path) const {
        return QStringLiteral("stopSecurityScopedBookmarkAccess ") + path;
    }
    QString resolve(const QString& path) const {
        return QStringLiteral("resolveSecurityScopedBookmark ") + path;
    }

    // Members are built in the order they are declared: the folder must exist before photo is
    // written into it, and the clock before found takes it.
    QTemporaryDir folder;
    // The one byte "x" is what readFirstByte returns when the access works.
    QString photo = testimages::writeFile(folder.path(), QStringLiteral("p.jpg"), "x");
    FakeGalleryHost host;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<FakePhotoLibrary> library = std::make_shared<FakePhotoLibrary>();
    // Shared with access, so a test can count what is remembered.
    std::shared_ptr<RecentlyFoundAssets> found = std::make_shared<RecentlyFoundAssets>(clock);
    GalleryItemAccess access{
        GalleryItemAccess::Dependencies{std::make_shared<BookmarkAccess>(host.client()), library, found}};
};

// Three ways to end are tried: the read works, the file is missing, the reader throws. In each the
// resolve is followed by exactly one stop.
TEST_F(ItemAccessTest, everyAccessTheHostStartsIsStoppedOnce) {
    EXPECT_EQ(test::waitFor(access.withFileAccess<QString>(fileItem(photo), readFirstByte)),
              QStringLiteral("x"));
    EXPECT_EQ(host.calls, (QStringList{resolve(photo), stop(photo)}));

    host.calls.clear();
    // The host resolves the bookmark before the file is found to be missing, so there is an access
    // to end although nothing was read.
    const QString gone = folder.filePath(QStringLiteral("gone.jpg"));
    EXPECT_EQ(test::waitFor(access.withFileAccess<QString>(fileItem(gone), readFirstByte)), std::nullopt);
    EXPECT_EQ(host.calls, (QStringList{resolve(gone), stop(gone)}));

    host.calls.clear();
    // The reader's own exception reaches the caller, and the stop is still sent on the way out.
    EXPECT_THROW(test::waitFor(access.withFileAccess<QString>(fileItem(photo), failOn)), std::runtime_error);
    EXPECT_EQ(host.calls, (QStringList{resolve(photo), stop(photo)}));
    EXPECT_EQ(host.openAccesses(), 0);
}

TEST_F(ItemAccessTest, anUnresolvedBookmarkGivesNoFileAndAFailedResolveFails) {
    // The reply reports success without a path, which leaves no file to read. That is an empty
    // result, not an error.
    host.answer(QStringLiteral("resolveSecurityScopedBookmark"), [](const QVariantMap&, auto respond) {
        respond(ChannelReply::success(QVariantMap{{QStringLiteral("accessStarted"), true}}));
    });
    EXPECT_EQ(test::waitFor(access.withFileAccess<QString>(fileItem(photo), readFirstByte)), std::nullopt);
    // A reply with a path but no bookmark still ends the access it started.
    host.answer(QStringLiteral("resolveSecurityScopedBookmark"), [this](const QVariantMap&, auto respond) {
        respond(ChannelReply::success(
            QVariantMap{{QStringLiteral("path"), photo}, {QStringLiteral("accessStarted"), true}}));
    });
    host.calls.clear();
    // The photo exists and could be read, yet the result is empty: a path alone is not enough when
    // the reply lacks the bookmark.
    EXPECT_EQ(test::waitFor(access.withFileAccess<QString>(fileItem(photo), readFirstByte)), std::nullopt);
    EXPECT_EQ(host.calls, (QStringList{resolve(photo), stop(photo)}));

    // An error reply is told apart from a reply without a file: it surfaces as ChannelError
    // instead of std::nullopt.
    host.answer(QStringLiteral("resolveSecurityScopedBookmark"), [](const QVariantMap&, auto respond) {
        respond(ChannelReply::error(QStringLiteral("bookmark-resolve-failed"), QStringLiteral("gone")));
    });
    EXPECT_THROW(test::waitFor(access.withFileAccess<QString>(fileItem(photo), readFirstByte)), ChannelError);
}

TEST_F(ItemAccessTest, anItemWithoutABookmarkIsReadWhereItIs) {
    EXPECT_EQ(test::waitFor(access.withFileAccess<QString>(fileItem(photo, false), readFirstByte)),
              QStringLiteral("x"));
    EXPECT_EQ(test::waitFor(
                  access.withFileAccess<QString>(fileItem(folder.filePath("gone"), false), readFirstByte)),
              std::nullopt);
    // Neither a resolve nor a stop is sent for the two items, the existing one and the missing
    // one, because no bookmark means no access to start.
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(ItemAccessTest, aFoundAssetIsRememberedFor300Seconds) {
    library->assets.insert(QStringLiteral("A"), PhotoLibraryAsset{QStringLiteral("A"), 4, 3});
    EXPECT_TRUE(test::waitFor(access.findLibraryAsset(accessAssetItem(QStringLiteral("A")))));
    EXPECT_TRUE(access.isAssetRecentlyFound(accessAssetItem(QStringLiteral("A"))));
    // Being asked about an asset does not renew it: the check at 299,999 ms passes, and one more
    // millisecond still ends the 300 seconds counted from the find. The end itself, at 300,000 ms,
    // is already too late.
    clock->advance(299'999ms);
    EXPECT_TRUE(access.isAssetRecentlyFound(accessAssetItem(QStringLiteral("A"))));
    clock->advance(1ms);
    EXPECT_FALSE(access.isAssetRecentlyFound(accessAssetItem(QStringLiteral("A"))));
    EXPECT_EQ(found->size(), 0);

    // An asset the library no longer returns, or a failing library, is forgotten at once.
    access.markAssetsFound({QStringLiteral("B"), QStringLiteral("broken"), QString()});
    // Three ids were marked, but the empty one is not kept.
    EXPECT_EQ(found->size(), 2);
    EXPECT_FALSE(test::waitFor(access.findLibraryAsset(accessAssetItem(QStringLiteral("B")))));
    // The exception thrown by the library turns into "not found" here, so a caller of
    // findLibraryAsset need not catch it.
    EXPECT_FALSE(test::waitFor(access.findLibraryAsset(accessAssetItem(QStringLiteral("broken")))));
    EXPECT_EQ(found->size(), 0);
    // A file item has no asset to look up and gives an empty answer.
    EXPECT_FALSE(test::waitFor(access.findLibraryAsset(fileItem(photo))));
}

TEST(RecentlyFoundAssets, keepsTheNewest4096InTheOrderFirstFound) {
    const auto clock = std::make_shared<FakeClock>();
    RecentlyFoundAssets found(clock);
    QStringList ids;
    for (int index = 0; index < 4096; ++index)
        ids.append(QString::number(index));
    // Fills the memory exactly to its limit with the ids "0" to "4095", all found at second 0.
    found.markFound(ids);
    clock->advance(1s);
    // Found again: still the oldest in the order, so it goes first.
    found.markFound({QStringLiteral("0"), QStringLiteral("new")});
    // Adding "new" makes 4097 entries, so one has to go. It is "0", although it was found a moment
    // ago, because a repeated find does not move an id in the order.
    EXPECT_EQ(found.size(), 4096);
    EXPECT_FALSE(found.isRecentlyFound(QStringLiteral("0")));
    EXPECT_TRUE(found.isRecentlyFound(QStringLiteral("1")));
    EXPECT_TRUE(found.isRecentlyFound(QStringLiteral("new")));
    // Marking drops what has expired.
    clock->advance(299'000ms);
    found.markFound({QStringLiteral("later")});
    // The clock now stands at 300 s. The ids found at 0 s have expired, "new" from 1 s is 299 s
    // old and stays, and "later" joins it, which makes two.
    EXPECT_EQ(found.size(), 2);
    found.clear();
    EXPECT_FALSE(found.isRecentlyFound(QStringLiteral("later")));
}

TEST(GalleryItemBytes, anAssetIsAskedForAtItsFittedSizeAndNeverEnlarged) {
    struct Case {
        QSize asset;
        int edge;
        QSize asked;
    };
    // The edge limits the longer side. 1000x800 at 256 has the factor 0.256, so the height 204.8
    // is rounded to 205, not cut to 204. 100x50 already fits and keeps its size, and an asset of
    // unknown size 0x0 is still asked for at 1x1, never at zero.
    for (const Case& c : {Case{{2000, 1000}, 256, {256, 128}}, Case{{100, 50}, 256, {100, 50}},
                          Case{{1000, 800}, 256, {256, 205}}, Case{{0, 0}, 256, {1, 1}}})
        EXPECT_EQ(GalleryItemBytes::fitAsset(c.asset, c.edge), c.asked)
            << c.asset.width() << "x" << c.asset.height();
}

class ItemBytesTest : public ItemAccessTest {
protected:
    // The byte source needs shared ownership, while the base class holds its access by value.
    // Host, library and found are the same, so host.calls and library->requests show what bytes
    // does.
    std::shared_ptr<GalleryItemAccess> sharedAccess = std::make_shared<GalleryItemAccess>(
        GalleryItemAccess::Dependencies{std::make_shared<BookmarkAccess>(host.client()), library, found});
    GalleryItemBytes bytes{GalleryItemBytes::Dependencies{
        sharedAccess, std::make_shared<GalleryRenditions>(std::make_shared<HostChannelClient>(host.client())),
        library}};
};

TEST_F(ItemBytesTest, aFileIsRenderedByTheHostElseByTheProgramsOwnEncoder) {
    // A real picture is needed, because the fallback has to decode it.
    const QString picture = testimages::writeFile(folder.path(), QStringLiteral("big.jpg"),
                                                  testimages::encode(testimages::halves(3000, 2000)));
    host.answer(QStringLiteral("createGalleryRendition"), [](const QVariantMap&, auto respond) {
        respond(ChannelReply::success(QByteArray("host jpeg")));
    });
    // The reply is not a decodable picture and still comes back unchanged, so the host's bytes are
    // passed on as they are.
    EXPECT_EQ(test::waitFor(bytes.itemThumbnailBytes(fileItem(picture), 300)), QByteArray("host jpeg"));
    EXPECT_TRUE(host.calls.contains(QStringLiteral("createGalleryRendition ") + picture));

    host.answer(QStringLiteral("createGalleryRendition"), [](const QVariantMap&, auto respond) {
        respond(ChannelReply::error(QStringLiteral("rendition-failed"), QStringLiteral("busy")));
    });
    // The capture has to exist before the failing call, or the message would be missed.
    LogCapture log;
    const std::optional<QByteArray> fallback =
        test::waitFor(bytes.itemThumbnailBytes(fileItem(picture), 300));
    ASSERT_TRUE(fallback);
    // The edge of 300 is applied to the longer side: 3000x2000 shrinks by ten to 300x200.
    EXPECT_EQ(testimages::sizeOf(*fallback), QSize(300, 200));
    EXPECT_EQ(log.count(QStringLiteral("NativeGalleryRendition"),
                        QStringLiteral("The native rendition failed; the in-app fallback is used")),
              1);
    // galleryItemBytes raises the edge of 1000 to 1280, unlike the thumbnail, which kept its 300.
    // The height follows as 2000 * 1280 / 3000 = 853.3, so 853.
    EXPECT_EQ(testimages::sizeOf(*test::waitFor(bytes.galleryItemBytes(fileItem(picture), 1000, 90))),
              QSize(1280, 853));
    EXPECT_EQ(host.openAccesses(), 0);
}

TEST_F(ItemBytesTest, whatCannotBeReachedOrReadHasNoBytes) {
    // With no rendition from the host, the bytes could come from the fallback alone, which is
    // where the size limit is put to the test.
    host.answer(QStringLiteral("createGalleryRendition"),
                [](const QVariantMap&, auto respond) { respond(ChannelReply::notImplemented()); });
    // Beyond 256 MiB a file is not read into memory.
    const QString huge = folder.filePath(QStringLiteral("huge.jpg"));
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the limit, set by resizing so that the test need not write the contents.
    ASSERT_TRUE(file.resize(GalleryRenditions::sourceFileLimit + 1));
    file.close();
    EXPECT_EQ(test::waitFor(bytes.itemThumbnailBytes(fileItem(huge), 256)), std::nullopt);
    EXPECT_EQ(test::waitFor(bytes.itemThumbnailBytes(fileItem(folder.filePath("gone.jpg")), 256)),
              std::nullopt);
    // withFileAccess reports this reply as ChannelError; itemThumbnailBytes turns it into an empty
    // result.
    host.answer(QStringLiteral("resolveSecurityScopedBookmark"), [](const QVariantMap&, auto respond) {
        respond(ChannelReply::error(QStringLiteral("bookmark-resolve-failed")));
    });
    EXPECT_EQ(test::waitFor(bytes.itemThumbnailBytes(fileItem(photo), 256)), std::nullopt);
}

TEST_F(ItemBytesTest, anAssetComesFromThePhotoLibraryAndNoLibraryHasNone) {
    library->assets.insert(QStringLiteral("A"), PhotoLibraryAsset{QStringLiteral("A"), 2000, 1000});
    EXPECT_EQ(test::waitFor(bytes.itemThumbnailBytes(accessAssetItem(QStringLiteral("A")), 256)),
              QByteArray("jpeg"));
    EXPECT_EQ(test::waitFor(bytes.galleryItemBytes(accessAssetItem(QStringLiteral("A")), 1920, 85)),
              QByteArray("jpeg"));
    // 2000x1000 fits an edge of 256 as 256x128 and an edge of 1920 as 1920x960. The thumbnail call
    // passes no quality, so 78 is its own; 85 is the caller's.
    EXPECT_EQ(library->requests, (QStringList{"A 256x128 q78", "A 1920x960 q85"}));

    // The access object and the byte source each take a photo library, so both are given the one
    // that has nothing.
    GalleryItemBytes withoutLibrary{GalleryItemBytes::Dependencies{
        std::make_shared<GalleryItemAccess>(GalleryItemAccess::Dependencies{
            std::make_shared<BookmarkAccess>(host.client()), std::make_shared<NoPhotoLibrary>(), found}),
        std::make_shared<GalleryRenditions>(std::make_shared<HostChannelClient>(host.client())),
        std::make_shared<NoPhotoLibrary>()}};
    EXPECT_EQ(test::waitFor(withoutLibrary.itemThumbnailBytes(accessAssetItem(QStringLiteral("A")), 256)),
              std::nullopt);
}

} // namespace
