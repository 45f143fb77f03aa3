/*
 * Checks how many selected photos the card shows in its strip, list and grid, how many it counts
 * as left out, and which thumbnails are loaded ahead. The sizes are first tested as plain
 * arithmetic, then through a controller on a library: a test changes the library or the panel and
 * reads back the panel's models and texts and the library's selection. Thumbnail loads hang until
 * the test releases them, which shows whether loads run one after another and when a run stops.
 */
#include "core/async/Completion.h"
#include "core/navigator/AppNavigator.h"
#include "gallery/fixtures/FakeLibraryStore.h"
#include "gallery/fixtures/LibraryWorld.h"
#include "gallery/fixtures/TestImages.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/library/PhotoImport.h"
#include "gallery/media/ThumbnailCache.h"
#include "support/EventLoopWait.h"
#include "support/QtWarningCapture.h"
#include "support/WaitFor.h"
#include "ui/NumberedPhotos.h"
#include "ui/selection/SelectionLayout.h"
#include "ui/selection/SelectionPanelController.h"
#include "ui/selection/ThumbnailPrefetch.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <deque>

namespace {

using namespace Qt::StringLiterals;

QStringList displayNamesOf(const SelectionModel& model) {
    QStringList names;
    for (const SelectionRow& row : model.records())
        names.append(row.displayName);
    return names;
}

// Thumbnails that each wait until the test lets them go, so that a test sees which were asked for.
class HeldThumbnails : public ThumbnailSource {
public:
    // Logs the request, then suspends until the test releases it. The item comes by value, so it
    // lives in the coroutine's frame; a reference could dangle across the wait.
    QCoro::Task<std::optional<QByteArray>> itemThumbnailBytes(GalleryItem item, int edge) override {
        requests.append(item.displayName + u'@' + QString::number(edge));
        const auto release = std::make_shared<Completion>();
        held.push_back(release);
        co_await release->wait();
        co_return testimages::encode(testimages::halves(8, 8));
    }

    // Ends the load that has waited longest. Something must be held, since front() on an empty
    // deque is undefined. The local copy keeps the completion alive after it leaves the queue.
    void releaseOldest() {
        const std::shared_ptr<Completion> release = held.front();
        held.pop_front();
        release->complete();
    }

    QStringList requests;
    std::deque<std::shared_ptr<Completion>> held;
};

TEST(SelectionLayout, theViewsBuildTheirBatchesAndTheStripItsSlots) {
    // The strip: 40 px a slot, the last slot the "more" icon when not all fit.
    EXPECT_EQ(SelectionLayout::strip(200, 3), (SelectionLayout::Strip{3, false, 0}));
    // 200 px hold five slots. Ten photos do not fit, so the icon takes the fifth: four thumbnails,
    // 6 hidden. Five photos fit exactly and need no icon.
    EXPECT_EQ(SelectionLayout::strip(200, 10), (SelectionLayout::Strip{4, true, 6}));
    EXPECT_EQ(SelectionLayout::strip(200, 5), (SelectionLayout::Strip{5, false, 0}));
    // 32 px are just enough for one slot, which goes to the icon, so all 3 photos are hidden; one
    // pixel less leaves no slot.
    EXPECT_EQ(SelectionLayout::strip(31, 3), SelectionLayout::Strip{});
    EXPECT_EQ(SelectionLayout::strip(32, 3), (SelectionLayout::Strip{0, true, 3}));

    // The grid's columns, from the card's inner width (the grid keeps 8 px at each side).
    struct GridCase {
        double cardWidth;
        int columns;
        int batch;
    };
    // Less the 16 px at the sides, 516 leaves 500 px for four columns, 388 leaves 372 for three,
    // 116 leaves 100 for one. Zero and infinity fall back to four. A batch is two rows.
    for (const GridCase& c : {GridCase{516, 4, 8}, GridCase{388, 3, 6}, GridCase{116, 1, 2},
                              GridCase{0, 4, 8}, GridCase{std::numeric_limits<double>::infinity(), 4, 8}}) {
        EXPECT_EQ(SelectionLayout::gridColumns(c.cardWidth), c.columns) << c.cardWidth;
        EXPECT_EQ(SelectionLayout::visibleInGrid(20, 1, c.columns), c.batch) << c.cardWidth;
    }

    // Edge times ratio, held within 128 and 512: 1 × 32 = 32 rises to 128, 3 × 48 = 144 stays, 2.5
    // × 256 = 640 drops to 512.
    EXPECT_EQ(SelectionLayout::decodePixels(1, 32), 128);
    EXPECT_EQ(SelectionLayout::decodePixels(3, 48), 144);
    EXPECT_EQ(SelectionLayout::decodePixels(2.5, 256), 512);
}

class SelectionPanel : public ::testing::Test {
protected:
    SelectionPanel() {
        panel.setCardWidth(516);
        panel.setStripWidth(200);
    }

    QList<GalleryItem> selection() const { return library->state().workingSelection; }

    // The order of the members matters: the panel comes last, because its dependencies are taken
    // from the members above it, and so it is also destroyed before them.
    LibraryWorld world;
    std::shared_ptr<GalleryLibraryNotifier> library =
        world.loadedNotifier(std::make_shared<FakeLibraryStore>());
    std::shared_ptr<AppNavigator> navigator = std::make_shared<AppNavigator>();
    std::shared_ptr<HeldThumbnails> source = std::make_shared<HeldThumbnails>();
    std::shared_ptr<ThumbnailCache> thumbnails = std::make_shared<ThumbnailCache>(source);
    QStringList previews;
    SelectionPanelController panel{{
        .library = library,
        .photoImport = std::make_shared<PhotoImport>(PhotoImport::Dependencies{
            std::make_shared<HostChannelClient>(world.host.client()), library, navigator}),
        .thumbnails = thumbnails,
        .openPreview =
            [this](QList<GalleryItem> items, int index, QRectF from) {
                previews.append(
                    u"%1 of %2 from %3,%4"_s.arg(index).arg(items.size()).arg(from.x()).arg(from.width()));
            },
    }};
};

TEST_F(SelectionPanel, theListShowsFiveRowsABatchAndTheLinkOffersTheRest) {
    // The model testers report a broken model as a Qt warning. The capture must stand before they
    // are made, and take() at the end checks that none came.
    QtWarningCapture warnings;
    QAbstractItemModelTester bodyTester(panel.bodyItems(),
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester stripTester(panel.stripItems(),
                                         QAbstractItemModelTester::FailureReportingMode::Warning);
    library->setWorkingSelection(numberedPhotos(12));
    EXPECT_EQ(panel.title(), u"12 photos selected"_s);
    EXPECT_EQ(panel.hiddenCount(), 0);
    EXPECT_EQ(displayNamesOf(panel.stripModel()), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(panel.stripMore(), u"+8 more"_s);

    panel.setExpanded(true);
    EXPECT_EQ(panel.bodyModel().records().size(), 5);
    EXPECT_EQ(panel.moreLink(), u"+7 more ≫"_s);
    panel.showMoreRows();
    EXPECT_EQ(panel.bodyModel().records().size(), 10);
    EXPECT_EQ(panel.hiddenCount(), 2);
    // The third batch is cut at the selection's end: 12 rows, not 15.
    panel.showMoreRows();
    EXPECT_EQ(panel.bodyModel().records().size(), 12);
    EXPECT_EQ(panel.hiddenCount(), 0);

    // Expanding again starts at one batch.
    panel.setExpanded(false);
    EXPECT_EQ(panel.hiddenCount(), 0);
    panel.setExpanded(true);
    EXPECT_EQ(panel.rows(), 1);
    EXPECT_EQ(displayNamesOf(panel.bodyModel()), (QStringList{"1", "2", "3", "4", "5"}));
    library->setWorkingSelection(numberedPhotos(1));
    EXPECT_EQ(panel.title(), u"1 photo selected"_s);
    EXPECT_EQ(warnings.take(), QStringList());
}

// The link's count is the grid's own: with the Add and Clear buttons beside it, a count from the
// toolbar's remaining width would offer photos the grid shows.
TEST_F(SelectionPanel, theGridsLinkCountsWhatTheGridLeavesOut) {
    library->setWorkingSelection(numberedPhotos(8));
    panel.setGridView(true);
    panel.setExpanded(true);
    struct Case {
        double cardWidth;
        int shown;
        int hidden;
    };
    // Two rows of the columns that fit: 388 px gives 3 columns, so 6 of the 8 photos show and 2
    // are hidden. The card stays open throughout, so the model has to follow the width.
    for (const Case& c : {Case{516, 8, 0}, Case{388, 6, 2}, Case{116, 2, 6}}) {
        panel.setCardWidth(c.cardWidth);
        EXPECT_EQ(panel.bodyModel().records().size(), c.shown) << c.cardWidth;
        EXPECT_EQ(panel.hiddenCount(), c.hidden) << c.cardWidth;
    }
}

TEST_F(SelectionPanel, reordersInTheListAndTheGridLandWhereTheyWereDropped) {
    struct Case {
        bool grid;
        int from;
        // The index the photo has after the move, not the gap it was dropped into: 0 to 2 turns 1,
        // 2, 3, 4 into 2, 3, 1, 4.
        int to;
        QStringList order;
    };
    const std::vector<Case> cases{
        // The first row dropped below the third.
        {false, 0, 2, {"2", "3", "1", "4"}},
        {false, 3, 0, {"4", "1", "2", "3"}},
        // The first tile on the third cell, the fourth on the second.
        {true, 0, 2, {"2", "3", "1", "4"}},
        {true, 3, 1, {"1", "4", "2", "3"}},
        {true, 2, 2, {"1", "2", "3", "4"}},
    };
    for (const Case& c : cases) {
        // Each case needs the plain order again, because the move before it changed the library's
        // selection.
        library->setWorkingSelection(numberedPhotos(4));
        if (c.grid)
            panel.dropOnGridCell(c.from, c.to);
        else
            panel.moveInList(c.from, c.to);
        EXPECT_EQ(displayNamesOf(selection()), c.order)
            << (c.grid ? "grid " : "list ") << c.from << "->" << c.to;
    }
}

TEST_F(SelectionPanel, removeClearAndTheTapsGoToTheLibraryAndThePreview) {
    library->setWorkingSelection(numberedPhotos(4));
    panel.setExpanded(true);
    panel.removeAt(1);
    EXPECT_EQ(displayNamesOf(selection()), (QStringList{"1", "3", "4"}));

    panel.openPreview(2, 10, 20, 48, 48);
    // Three photos are left, so index 3 is past the end and opens nothing; only index 2 is
    // recorded.
    panel.openPreview(3, 10, 20, 48, 48);
    EXPECT_EQ(previews, QStringList{u"2 of 3 from 10,48"_s});

    panel.clear();
    EXPECT_TRUE(selection().isEmpty());
    EXPECT_FALSE(panel.expanded());
    EXPECT_EQ(panel.title(), u"0 photos selected"_s);
}

TEST_F(SelectionPanel, addingToAnEmptyOpenCardClosesItAndAMergeKeepsTheFirstOfEachPhoto) {
    library->setWorkingSelection(numberedPhotos(2));
    panel.setExpanded(true);
    // Emptied through the library, because clear() also closes the card and would leave add()
    // nothing to close.
    library->setWorkingSelection({});
    // The answer must be in place before add() asks for it. It names b.jpg twice by the same path;
    // all three entries carry the same bookmark, so that alone cannot tell photos apart.
    world.host.answer(u"pickGalleryPhotos"_s, [](const QVariantMap&, auto respond) {
        respond(ChannelReply::success(QVariantList{
            QVariantMap{{u"path"_s, u"/p/b.jpg"_s}, {u"name"_s, u"b.jpg"_s}, {u"bookmarkData"_s, u"bm"_s}},
            QVariantMap{{u"path"_s, u"/p/a.jpg"_s}, {u"name"_s, u"a.jpg"_s}, {u"bookmarkData"_s, u"bm"_s}},
            QVariantMap{{u"path"_s, u"/p/b.jpg"_s}, {u"name"_s, u"b.jpg"_s}, {u"bookmarkData"_s, u"bm"_s}}}));
    });
    panel.add();
    EXPECT_FALSE(panel.expanded());
    ASSERT_TRUE(processEventsUntil([&] { return selection().size() == 2; }));
    EXPECT_EQ(displayNamesOf(selection()), (QStringList{"b.jpg", "a.jpg"}));
}

// Ten thousand photos make no more rows than the open view shows.
TEST_F(SelectionPanel, onlyTheShownBatchBecomesRows) {
    library->setWorkingSelection(numberedPhotos(10'000));
    EXPECT_EQ(panel.stripModel().records().size(), 4);
    // The card is still closed, yet the body already holds the list's first batch.
    EXPECT_EQ(panel.bodyModel().records().size(), 5);
    panel.setGridView(true);
    panel.setExpanded(true);
    EXPECT_EQ(panel.bodyModel().records().size(), 8);
    EXPECT_EQ(panel.moreLink(), u"+9992 more ≫"_s);
}

TEST_F(SelectionPanel, theOpenViewWarmsTheNextBatchAtItsThumbnailSize) {
    library->setWorkingSelection(numberedPhotos(20));
    // At ratio 2 the list's 48 px become 96, which rises to the lower bound of 128; the grid's 256
    // px become 512, exactly the upper bound.
    panel.setPixelRatio(2);
    panel.setExpanded(true);
    ASSERT_TRUE(processEventsUntil([&] { return !source->requests.isEmpty(); }));
    // The list's next five, one at a time, at 48 px times the ratio (within 128..512).
    EXPECT_EQ(source->requests, QStringList{u"6@128"_s});
    while (source->requests.size() < 5) {
        // Read before the release, since the next request may already come while releaseOldest()
        // runs.
        const qsizetype asked = source->requests.size();
        source->releaseOldest();
        ASSERT_TRUE(processEventsUntil([&] { return source->requests.size() > asked; }));
    }
    EXPECT_EQ(source->requests, (QStringList{"6@128", "7@128", "8@128", "9@128", "10@128"}));

    // The grid's next two rows at 256 px times the ratio; the list's run stops for it.
    panel.setGridView(true);
    // The list's 10@128 is still held here, so the grid's run does not wait for it. The grid shows
    // 1 to 8, hence 9 comes next.
    ASSERT_TRUE(processEventsUntil([&] { return source->requests.size() == 6; }));
    EXPECT_EQ(source->requests.last(), u"9@512"_s);
    source->releaseOldest();
    // The first release ended the list's 10@128; this one ends 9@512, which the grid's run awaits
    // before it asks for photo 10.
    source->releaseOldest();
    ASSERT_TRUE(processEventsUntil([&] { return source->requests.size() == 7; }));
    EXPECT_EQ(source->requests.last(), u"10@512"_s);
    while (!source->held.empty())
        source->releaseOldest();
    processEventsUntil([&] { return source->held.empty() && thumbnails->runningLoads() == 0; });
}

TEST(ThumbnailPrefetch, theSameSetStartsNothingNewAndANewSetStopsTheRunningOne) {
    auto source = std::make_shared<HeldThumbnails>();
    auto thumbnails = std::make_shared<ThumbnailCache>(source);
    ThumbnailPrefetch prefetch({.thumbnails = thumbnails});
    const QList<GalleryItem> first = numberedPhotos(3);
    prefetch.show(first, 128);
    EXPECT_EQ(prefetch.signature(), u"128:file:/p/1.jpg:-1:-1|file:/p/2.jpg:-1:-1|file:/p/3.jpg:-1:-1"_s);
    // Nothing before the frame is done.
    EXPECT_TRUE(source->requests.isEmpty());
    ASSERT_TRUE(processEventsUntil([&] { return source->requests.size() == 1; }));

    // The same set again while photo 1 is loading: the run carries on, so the release leads to
    // photo 2, not to a second request for photo 1.
    prefetch.show(first, 128);
    QCoreApplication::processEvents();
    source->releaseOldest();
    ASSERT_TRUE(processEventsUntil([&] { return source->requests.size() == 2; }));

    // Another set: the old run stops after the load it waits for, the new one starts.
    prefetch.show({numberedPhoto(7)}, 256);
    ASSERT_TRUE(processEventsUntil([&] { return source->requests.size() == 3; }));
    EXPECT_EQ(source->requests, (QStringList{"1@128", "2@128", "7@256"}));
    while (!source->held.empty())
        source->releaseOldest();
    processEventsUntil([&] { return thumbnails->runningLoads() == 0; });
    // Photo 3 was never asked for: the old run ended with photo 2, although its set had one more.
    EXPECT_EQ(source->requests.size(), 3);

    // A view that left never starts what it was about to.
    prefetch.show({numberedPhoto(8)}, 256);
    prefetch.hide();
    // No events ran between show() and hide(), so the start was still pending. Two passes give it
    // the chance to appear if hide() had not cancelled it.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(source->requests.size(), 3);
}

} // namespace
