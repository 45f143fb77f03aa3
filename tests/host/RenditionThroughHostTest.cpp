/*
 * Sends gallery photos along the whole rendition path: SessionRenditions asks its makers, which go
 * over an in-process MethodChannel to a real HostChannelHandler and its rendition pool. Requests
 * are coroutines that write their outcome into a shared Served record, and the tests run the event
 * loop until the record is filled. One test covers a burst larger than the pool, the other a file
 * that cannot be decoded and must leave no trace in memory or on disk.
 */
#include "ImageFixtures.h"
#include "gallery/media/BookmarkAccess.h"
#include "gallery/media/GalleryItemAccess.h"
#include "gallery/media/GalleryRenditions.h"
#include "gallery/media/NoPhotoLibrary.h"
#include "gallery/rendition/AssetBytesCache.h"
#include "gallery/rendition/RenditionDiskCache.h"
#include "gallery/rendition/RenditionSessionScope.h"
#include "gallery/rendition/SessionRenditions.h"
#include "host/BookmarkStore.h"
#include "host/GalleryPhotoPicker.h"
#include "host/GalleryRenditionMaker.h"
#include "host/HostChannelHandler.h"
#include "host/LaunchAtLoginEntry.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>

namespace {

class OutgoingSessionScope : public RenditionSessionScope {
public:
    QString memoryScope() const override { return QStringLiteral("S1"); }
    bool holdsOutgoingSession() const override { return true; }
    bool holdsAnySession() const override { return true; }
};

// Answers at once with an empty selection, so the picker that the handler's parts require can be
// built without opening a dialog.
class NoFileDialog : public FileSelectionDialog {
public:
    void selectFiles(const QStringList&, Done done) override { done({}); }
};

struct Served {
    QStringList sources;
    // The outer optional stays empty while the request is running. Once it is set, an empty inner
    // one means the request ended without bytes, so tests wait on the outer and judge the inner.
    std::optional<std::optional<QByteArray>> bytes;
};

// The item and the record are taken by value because they must live in the coroutine frame after
// the caller has returned. The renditions are only referenced and have to outlive the request.
QCoro::Task<> serve(SessionRenditions& renditions, GalleryItem item, int edge,
                    std::shared_ptr<Served> served) {
    QCoro::Task<std::optional<QByteArray>> asking =
        renditions.renditionFor(std::move(item), GalleryAssetVariant::Display, edge,
                                [served](const QString& source) { served->sources.append(source); });
    served->bytes.emplace(co_await std::move(asking));
}

// The session renditions over the host's real channel handler and rendition pool, as the program runs
// them: a pool of two threads with no queue, so a burst is partly refused and handed to the fallback.
class RenditionThroughHostTest : public ::testing::Test {
protected:
    RenditionThroughHostTest() {
        channel.setHandler(
            [this](const QString& method, const QVariantMap& arguments, MethodChannel::Respond respond) {
                handler.handle(method, arguments, respond);
            });
    }
    ~RenditionThroughHostTest() override {
        // Unhooked first, so that calls arriving while the loop is drained below no longer reach
        // the handler.
        channel.setHandler({});
        // Disk writes still under way finish before the caches go.
        QThreadPool::globalInstance()->waitForDone();
        // Results posted back to this thread are delivered here, while the members they may touch
        // still exist.
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
    }

    GalleryItem photo(const QString& name, const QByteArray& bytes) {
        GalleryItem item;
        item.kind = GalleryItemKind::DesktopFile;
        item.path = ImageFixtures::writeFile(folder.path(), name, bytes);
        return item;
    }
    std::shared_ptr<Served> start(const GalleryItem& item, int edge) {
        auto served = std::make_shared<Served>();
        // The returned task is dropped on purpose: a QCoro task starts at once and goes on after
        // its handle is gone. The coroutine holds its own reference to the record.
        serve(renditions, item, edge, served);
        return served;
    }

    // Declared ahead of the members whose initialisers read its path.
    QTemporaryDir folder;
    QTemporaryDir cacheRoot;
    LaunchAtLoginEntry launchAtLogin{folder.path() + QStringLiteral("/autostart/vorelt.vistrela.desktop"),
                                     QStringLiteral("/opt/Vistrela")};
    GalleryPhotoPicker picker{std::make_unique<NoFileDialog>()};
    BookmarkStore bookmarks;
    GalleryRenditionMaker pool{2, 0};
    HostChannelHandler handler{HostChannelParts{[] { return true; }, launchAtLogin, picker, bookmarks, pool}};
    MethodChannel channel{QStringLiteral("test.rendition-host")};

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<NoPhotoLibrary> library = std::make_shared<NoPhotoLibrary>();
    GalleryItemAccess access{
        GalleryItemAccess::Dependencies{std::make_shared<BookmarkAccess>(HostChannelClient(channel)), library,
                                        std::make_shared<RecentlyFoundAssets>(clock)}};
    GalleryRenditions makers{std::make_shared<HostChannelClient>(channel), 2};
    AssetBytesCache memory;
    RenditionDiskCache disk{RenditionDiskCache::Dependencies{clock.get()}, cacheRoot.path()};
    OutgoingSessionScope scope;
    // Holds plain pointers to the members above, so it is declared last: built after them and
    // destroyed before them.
    SessionRenditions renditions{
        SessionRenditions::Dependencies{&memory, &disk, &makers, &access, library.get(), &scope}};
};

TEST_F(RenditionThroughHostTest, aTurnedCameraPhotoIsServedUprightAndABurstTheHostRefusesIsStillServed) {
    const QImage upright = ImageFixtures::quadrants(1500, 2000);
    // Orientation 6 asks the viewer for a quarter turn clockwise, so the stored pixels lie on
    // their side and only the tag says so.
    const QByteArray turned = ImageFixtures::withExifOrientation(
        ImageFixtures::encode(ImageFixtures::storedFor(upright, 6), "jpeg"), 6);
    std::vector<std::shared_ptr<Served>> burst;
    LogCapture log;
    for (int i = 0; i < 6; ++i)
        burst.push_back(start(photo(QStringLiteral("p%1.jpg").arg(i), turned), 1280));
    ASSERT_TRUE(processEventsUntil([&] {
        return std::all_of(burst.begin(), burst.end(),
                           [](const auto& served) { return served->bytes.has_value(); });
    }));
    for (const std::shared_ptr<Served>& served : burst) {
        ASSERT_TRUE(served->bytes->has_value());
        const QImage image = QImage::fromData(**served->bytes, "JPEG");
        // The longer side is brought to 1280: 2000 * 0.64 = 1280 and 1500 * 0.64 = 960. With the
        // tag ignored the picture would come out as 1280 by 960.
        EXPECT_EQ(image.size(), QSize(960, 1280));
        // Red stays top-left and yellow bottom-right once upright.
        EXPECT_TRUE(ImageFixtures::near(image.pixelColor(100, 100), Qt::red));
        // Like the point above, this one lies 100 pixels in from both edges of its corner (960 -
        // 860 and 1280 - 1180), well clear of the borders between the colours.
        EXPECT_TRUE(ImageFixtures::near(image.pixelColor(860, 1180), Qt::yellow));
        // The source is reported once per request, with the same word whether the pool or the
        // fallback made the picture.
        EXPECT_EQ(served->sources, QStringList{QStringLiteral("generated")});
    }
    // Two threads and no queue: the pool refused some, and the program's own encoder made those.
    EXPECT_GE(log.count(QStringLiteral("NativeGalleryRendition"),
                        QStringLiteral("The native rendition failed; the in-app fallback is used")),
              1);
    // Neither finished nor refused jobs may stay counted, or the pool would have fewer places for
    // later requests.
    EXPECT_EQ(pool.inFlight(), 0);
}

TEST_F(RenditionThroughHostTest, anUndecodableFileIsNeitherServedNorKept) {
    // Starts like a JPEG and then turns to plain text, so the name and first bytes promise a
    // picture that decoding cannot deliver.
    const GalleryItem broken =
        photo(QStringLiteral("broken.jpg"), QByteArray("\xFF\xD8\xFF\xE0 not a picture"));
    const auto served = start(broken, 1920);
    ASSERT_TRUE(processEventsUntil([&] { return served->bytes.has_value(); }));
    EXPECT_EQ(*served->bytes, std::nullopt);
    EXPECT_EQ(served->sources, QStringList{QStringLiteral("failed")});
    EXPECT_EQ(memory.entryCount(), 0);
    // Disk writes run on the global pool. Without this wait, a file written late could be missed
    // by the check below.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(QDir(QDir(cacheRoot.path()).filePath(RenditionDiskCache::directoryName))
                    .entryList({QStringLiteral("*.jpg")}, QDir::Files)
                    .isEmpty());
}

} // namespace
