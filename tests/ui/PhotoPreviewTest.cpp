#include "gallery/fixtures/FakeLibraryStore.h"
#include "gallery/fixtures/LibraryWorld.h"
#include "gallery/fixtures/TestImages.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/media/GalleryItemAccess.h"
#include "gallery/media/NoPhotoLibrary.h"
#include "gallery/media/RecentlyFoundAssets.h"
#include "gallery/session/ByteSizeText.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/WaitFor.h"
#include "ui/NumberedPhotos.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PageNavigator.h"
#include "ui/preview/PhotoDetailsText.h"
#include "ui/preview/PhotoInfo.h"
#include "ui/preview/PhotoPreviewController.h"
#include "ui/preview/PreviewDisplayEdge.h"
#include "ui/preview/ZoomRules.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cmath>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace Qt::StringLiterals;

std::shared_ptr<GalleryItemAccess> itemAccess(LibraryWorld& world) {
    return std::make_shared<GalleryItemAccess>(GalleryItemAccess::Dependencies{
        world.bookmarks, std::make_shared<NoPhotoLibrary>(),
        std::make_shared<RecentlyFoundAssets>(std::make_shared<FakeClock>())});
}

TEST(PreviewDisplayEdge, theScreensShorterSideInDevicePixelsWithinTheLadder) {
    EXPECT_EQ(previewDisplayEdge(1440, 900, 2), 1800);
    EXPECT_EQ(previewDisplayEdge(1280, 800, 1), 1280);
    EXPECT_EQ(previewDisplayEdge(3840, 2160, 2), 3840);
    EXPECT_EQ(previewDisplayEdge(1366, 768, 1.25), 1280);
    EXPECT_EQ(previewDisplayEdge(0, 0, 1), 1280);
}

TEST(ZoomRules, theDoubleTapZoomsInToTwiceAboutThePointOrBackOutFromTwice) {
    struct Case {
        ZoomTransform current;
        QPointF point;
        ZoomTransform target;
    };
    const std::vector<Case> cases{
        {{1, 0, 0}, {100, 50}, {2, -100, -50}},
        // At 1.5 the same absolute 2× about the point.
        {{1.5, -20, -10}, {100, 50}, {2, -100, -50}},
        {{2, -100, -50}, {10, 10}, {1, 0, 0}},
        {{7.5, -900, -300}, {10, 10}, {1, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoomRules::doubleTapTarget(c.current, c.point), c.target) << c.current.scale;

    EXPECT_EQ(ZoomRules::reportedScale({0.5, 0, 0}), 1);
    EXPECT_EQ(ZoomRules::reportedScale({3, 0, 0}), 3);
    EXPECT_TRUE(std::isnan(ZoomRules::reportedScale({std::nan(""), 0, 0})));
    EXPECT_EQ(ZoomRules::interpolated({1, 0, 0}, {2, -100, -50}, 0.5), (ZoomTransform{1.5, -50, -25}));
}

TEST(ZoomRules, pinchAndPanKeepThePhotoOverTheFrameWithinTheLimits) {
    const QSizeF frame(400, 300);
    // Twice about the middle: the middle stays put.
    EXPECT_EQ(ZoomRules::zoomedAbout({1, 0, 0}, 2, {200, 150}, frame, 0.2, 10),
              (ZoomTransform{2, -200, -150}));
    // Never below the whole photo, never beyond the largest scale.
    EXPECT_EQ(ZoomRules::zoomedAbout({1, 0, 0}, 0.5, {200, 150}, frame, 0.2, 10), (ZoomTransform{1, 0, 0}));
    EXPECT_EQ(ZoomRules::zoomedAbout({8, -100, -100}, 4, {0, 0}, frame, 0.2, 10).scale, 10);
    // A pan stops at the photo's edges.
    EXPECT_EQ(ZoomRules::panned({2, -200, -150}, 500, -500, frame), (ZoomTransform{2, 0, -300}));
    EXPECT_EQ(ZoomRules::panned({1, 0, 0}, 30, 30, frame), (ZoomTransform{1, 0, 0}));
}

// The preview over a real library, on its own page of a navigator; the library's selection is the
// preview's at first.
class PhotoPreview : public ::testing::Test {
protected:
    // A preview still open holds the navigator that holds it, as in the program until the page closes.
    void TearDown() override {
        if (pages && open())
            pages->pop(pageId);
    }

    std::shared_ptr<PhotoPreviewController> open(int count, int index) {
        library->setWorkingSelection(numberedPhotos(count));
        auto controller = std::make_shared<PhotoPreviewController>(
            PhotoPreviewController::Dependencies{pages, library, dialogs, itemAccess(world), nullptr},
            library->state().workingSelection, index, QRectF(10, 20, 48, 48));
        pageId = pages->openWithController(u"PhotoPreviewPage.qml"_s, controller);
        controller->showOn(pageId);
        return controller;
    }

    bool open() const { return pages->contains(pageId); }
    QStringList selection() const { return displayNamesOf(library->state().workingSelection); }

    LibraryWorld world;
    std::shared_ptr<GalleryLibraryNotifier> library =
        world.loadedNotifier(std::make_shared<FakeLibraryStore>());
    std::shared_ptr<PageNavigator> pages = std::make_shared<PageNavigator>();
    std::shared_ptr<DialogHost> dialogs = std::make_shared<DialogHost>();
    int pageId = 0;
};

TEST_F(PhotoPreview, removingTheLastShowsTheNewLastAndAMiddleOneItsSuccessor) {
    const std::shared_ptr<PhotoPreviewController> preview = open(4, 3);
    QSignalSpy jumps(preview.get(), &PhotoPreviewController::pageRequested);
    EXPECT_EQ(preview->title(), u"4 / 4"_s);
    EXPECT_EQ(preview->openingKey(), numberedPhoto(4).key());

    preview->removeCurrent();
    EXPECT_EQ(selection(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(preview->index(), 2);
    EXPECT_EQ(preview->title(), u"3 / 3"_s);
    // The pager jumps there after the frame, without easing.
    ASSERT_TRUE(processEventsUntil([&] { return jumps.count() == 1; }));
    EXPECT_EQ(jumps.takeFirst(), (QList<QVariant>{2, false}));

    preview->pageChanged(1);
    preview->removeCurrent();
    EXPECT_EQ(selection(), (QStringList{"1", "3"}));
    EXPECT_EQ(displayNamesOf(preview->items()), (QStringList{"1", "3"}));
    EXPECT_EQ(preview->index(), 1);
    EXPECT_TRUE(open());
}

// The preview keeps its own list: a photo the library dropped meanwhile can still be shown and removed.
TEST_F(PhotoPreview, theOnlyPhotoRemovedClosesThePreviewAndTheLibraryDropsItsKey) {
    const std::shared_ptr<PhotoPreviewController> preview = open(2, 1);
    library->setWorkingSelection({numberedPhoto(1)});
    preview->removeCurrent();
    EXPECT_EQ(selection(), QStringList{"1"});
    EXPECT_EQ(displayNamesOf(preview->items()), QStringList{"1"});
    EXPECT_TRUE(open());
    preview->removeCurrent();
    EXPECT_FALSE(open());
    EXPECT_TRUE(selection().isEmpty());
}

TEST_F(PhotoPreview, theKeysPageRemoveAndCloseAndTheEndsStayPut) {
    const std::shared_ptr<PhotoPreviewController> preview = open(3, 0);
    QSignalSpy pagings(preview.get(), &PhotoPreviewController::pageRequested);

    EXPECT_TRUE(preview->handleKey(Qt::Key_Left, Qt::NoModifier));
    EXPECT_TRUE(preview->handleKey(Qt::Key_Right, Qt::NoModifier));
    EXPECT_EQ(pagings.count(), 1);
    EXPECT_EQ(pagings.takeFirst(), (QList<QVariant>{1, true}));
    preview->pageChanged(2);
    EXPECT_FALSE(preview->hasNext());
    EXPECT_TRUE(preview->handleKey(Qt::Key_Right, Qt::NoModifier));
    EXPECT_TRUE(pagings.isEmpty());

    EXPECT_FALSE(preview->handleKey(Qt::Key_I, Qt::NoModifier));
    EXPECT_FALSE(preview->handleKey(Qt::Key_A, Qt::NoModifier));

    EXPECT_TRUE(preview->handleKey(Qt::Key_Delete, Qt::NoModifier));
    EXPECT_EQ(selection(), (QStringList{"1", "2"}));

    // Backspace closes and removes nothing.
    EXPECT_TRUE(preview->handleKey(Qt::Key_Backspace, Qt::NoModifier));
    EXPECT_FALSE(open());
    EXPECT_EQ(selection(), (QStringList{"1", "2"}));
}

TEST_F(PhotoPreview, aZoomedPhotoNeitherPagesNorSwipesAwayUntilThePageChanges) {
    const std::shared_ptr<PhotoPreviewController> preview = open(3, 1);
    EXPECT_FALSE(preview->zoomed());
    preview->scaleChanged(1.0);
    EXPECT_FALSE(preview->zoomed());
    preview->scaleChanged(2.5);
    EXPECT_TRUE(preview->zoomed());
    preview->scaleChanged(std::nan(""));
    EXPECT_TRUE(preview->zoomed());
    // A page change counts as unzoomed, also when it lands on the same page.
    preview->pageChanged(1);
    EXPECT_FALSE(preview->zoomed());
    preview->scaleChanged(3);
    preview->pageChanged(2);
    EXPECT_FALSE(preview->zoomed());
    EXPECT_EQ(preview->index(), 2);

    EXPECT_FALSE(PhotoPreviewController::swipeDismisses(80, 800));
    EXPECT_TRUE(PhotoPreviewController::swipeDismisses(81, 800));
    EXPECT_TRUE(PhotoPreviewController::swipeDismisses(-81, 800));
}

TEST_F(PhotoPreview, theFileInfoOpensAsASheetAndTheSheetGoesWithThePreview) {
    std::shared_ptr<PhotoPreviewController> preview = open(2, 0);
    QSignalSpy requested(dialogs.get(), &DialogHost::dialogRequested);
    preview->handleKey(Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested[0][1], QVariant(u"PhotoInfoSheet.qml"_s));
    const int sheetId = requested[0][0].toInt();
    auto* info = requested[0][2].toMap().value(u"info"_s).value<PhotoInfo*>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name(), u"1"_s);
    EXPECT_TRUE(dialogs->isOpen(sheetId));

    pages->pop(pageId);
    pages.reset();
    preview.reset();
    processEventsUntil([&] { return !dialogs->isOpen(sheetId); });
    EXPECT_FALSE(dialogs->isOpen(sheetId));
}

// The details line, read from real files through the program's item access.
class PhotoDetails : public ::testing::Test {
protected:
    GalleryItem fileWith(const QString& name, const QByteArray& bytes,
                         std::optional<std::int64_t> storedSize = {}) {
        GalleryItem item;
        item.displayName = name;
        item.path = testimages::writeFile(world.folder.path(), name, bytes);
        item.size = storedSize;
        return item;
    }

    QString details(const GalleryItem& item) { return test::waitFor(photoDetailsText(access, item)); }

    LibraryWorld world;
    std::shared_ptr<GalleryItemAccess> access = itemAccess(world);
};

TEST_F(PhotoDetails, dimensionsFromTheHeaderTurnedUprightAndTheFilesOwnLength) {
    // A small picture whose header claims 4000 × 3000, in a file of 2,500,000 bytes.
    QByteArray large =
        testimages::withClaimedSize(testimages::encode(testimages::halves(40, 30)), 4000, 3000);
    large.append(QByteArray(2'500'000 - large.size(), '\0'));
    EXPECT_EQ(details(fileWith(u"large.jpg"_s, large, 12)), u"4000×3000 (2.4 MB)"_s);

    // Shown turned a quarter: a portrait.
    const QByteArray turned =
        testimages::withExifOrientation(testimages::encode(testimages::halves(64, 48)), 6);
    EXPECT_EQ(details(fileWith(u"turned.jpg"_s, turned)),
              u"48×64 ("_s + formatByteSize(turned.size()) + u")"_s);
}

// A file that is gone, or cannot be read, has no details: neither the size the library stored of it nor
// the "0 B" of a length asked of nothing.
TEST_F(PhotoDetails, aBadHeaderGivesTheSizeOnlyAndAFileThatIsGoneOrUnreadableNothing) {
    EXPECT_EQ(details(fileWith(u"bad.jpg"_s, QByteArray(3000, 'x'))), u"3 KB"_s);

    GalleryItem gone;
    gone.path = world.folder.filePath(u"gone.jpg"_s);
    EXPECT_EQ(details(gone), QString());
    gone.size = 2048;
    EXPECT_EQ(details(gone), QString());

    // A folder where the photo was: there, but no file to read.
    GalleryItem unreadable;
    unreadable.path = world.folder.filePath(u"folder.jpg"_s);
    unreadable.size = 2048;
    ASSERT_TRUE(QDir().mkpath(*unreadable.path));
    EXPECT_EQ(details(unreadable), QString());
}

// Headers that would make the image reader take far more memory than the file holds are not given to it,
// as the renditions do not give them: the details are the file's length.
TEST_F(PhotoDetails, aHeaderThatWouldTakeMoreMemoryThanItsPictureGivesTheSizeOnly) {
    // A text chunk right after the header that declares a gigabyte the file does not hold.
    const QByteArray png = testimages::encode(testimages::halves(60, 40), "png");
    EXPECT_EQ(details(fileWith(u"fine.png"_s, png)), u"60×40 ("_s + formatByteSize(png.size()) + u")"_s);
    const qsizetype afterHeader = 8 + 25;
    const QByteArray claiming =
        png.left(afterHeader) + QByteArray("\x40\x00\x00\x00tEXtComment", 15) + png.mid(afterHeader);
    EXPECT_EQ(details(fileWith(u"claiming.png"_s, claiming)), formatByteSize(claiming.size()));

    // A GIF of one pixel on a screen of 16000 x 16000.
    const QByteArray gif("GIF89a\x80\x3E\x80\x3E\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                         ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                         35);
    EXPECT_EQ(details(fileWith(u"screen.gif"_s, gif)), formatByteSize(gif.size()));
}

// The file is read off the event loop: a file that keeps the reader waiting (a pipe nobody writes yet,
// as a slow network folder would) leaves the loop running, and its details come once it has been read.
TEST_F(PhotoDetails, aFileThatIsSlowToReadLeavesTheEventLoopRunning) {
    const QString path = world.folder.filePath(u"slow.jpg"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const QByteArray jpeg = testimages::encode(testimages::halves(64, 48));
    std::atomic<bool> loopRan = false;
    std::atomic<bool> writtenAfterTheLoopRan = false;
    // Writes the photo once the loop has run, or after 10 s when the loop is held.
    std::thread writer([&] {
        for (int waited = 0; waited < 1000 && !loopRan; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        writtenAfterTheLoopRan = loopRan.load();
        QFile pipe(path);
        if (pipe.open(QIODevice::WriteOnly))
            pipe.write(jpeg);
    });
    QTimer::singleShot(20, [&] { loopRan = true; });
    GalleryItem item;
    item.path = path;
    const QString shown = details(item);
    writer.join();
    EXPECT_TRUE(writtenAfterTheLoopRan);
    EXPECT_EQ(shown, u"64×48 ("_s + formatByteSize(jpeg.size()) + u")"_s);
}

} // namespace
