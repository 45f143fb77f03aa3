/*
 * Drives a thumbnail cache against a source whose answers the test can hold back, and checks reuse
 * by size, shared and limited loads, eviction and prefetching. Requests pass from the cache to the
 * fake source, which logs name and edge; the tests compare that log with what the cache returns or
 * keeps. With `immediate` off, a request stays suspended until the test releases it, oldest first,
 * and runs the event loop, so the test decides when a load ends.
 */
#include "gallery/media/ThumbnailCache.h"

#include "gallery/fixtures/TestImages.h"
#include "support/EventLoopWait.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

namespace {

// Makes a thumbnail of edge x edge/2 for each request, held until the test releases it (unless
// `immediate`); items named "missing" have none. It records the most requests it had running at once.
class SlowThumbnails : public ThumbnailSource {
public:
    QCoro::Task<std::optional<QByteArray>> itemThumbnailBytes(GalleryItem item, int edge) override {
        requests.append(item.displayName + QLatin1Char('@') + QString::number(edge));
        ++running;
        mostRunning = std::max(mostRunning, running);
        if (!immediate) {
            const auto release = std::make_shared<Completion>();
            held.push_back(release);
            co_await release->wait();
        }
        --running;
        if (item.displayName == QLatin1String("missing"))
            co_return std::nullopt;
        co_return testimages::encode(testimages::halves(edge, edge / 2)) + QByteArray(padding, '\0');
    }

    void releaseOldest() {
        // Needs a non-empty queue. The copy keeps the completion alive while it is being
        // completed, whatever the resumed coroutine drops.
        const std::shared_ptr<Completion> release = held.front();
        held.pop_front();
        release->complete();
    }

    bool immediate = true;
    // Number of zero bytes appended after the encoded image, so that an entry can weigh much
    // without a larger picture.
    qsizetype padding = 0;
    QStringList requests;
    std::deque<std::shared_ptr<Completion>> held;
    int running = 0;
    int mostRunning = 0;
};

GalleryItem photo(const QString& name) {
    GalleryItem item;
    item.displayName = name;
    item.path = QStringLiteral("/p/") + name;
    return item;
}

class ThumbnailCacheTest : public ::testing::Test {
protected:
    std::shared_ptr<SlowThumbnails> source = std::make_shared<SlowThumbnails>();
    ThumbnailCache cache{source};
};

TEST_F(ThumbnailCacheTest, aLargerThumbnailServesSmallerRequestsAndALargerRequestReplacesIt) {
    const std::optional<ThumbnailCache::Entry> at512 = test::waitFor(cache.load(photo("a"), 512));
    ASSERT_TRUE(at512);
    EXPECT_EQ(at512->width, 512);
    EXPECT_EQ(at512->height, 256);
    EXPECT_EQ(at512->edge, 512);

    QCoro::Task<std::optional<ThumbnailCache::Entry>> at256 = cache.load(photo("a"), 256);
    // Ready before the event loop has run: a hit is answered without suspending, and the entry is
    // the 512 one as it stands, not a copy scaled to 256.
    EXPECT_TRUE(at256.isReady());
    EXPECT_EQ(test::waitFor(std::move(at256)), at512);

    EXPECT_EQ(test::waitFor(cache.load(photo("a"), 1024))->edge, 1024);
    EXPECT_EQ(cache.lookup(photo("a"))->edge, 1024);
    EXPECT_EQ(cache.size(), 1);
    EXPECT_EQ(cache.totalBytes(), cache.lookup(photo("a"))->bytes.size());
    EXPECT_EQ(source->requests, (QStringList{"a@512", "a@1024"}));
}

TEST_F(ThumbnailCacheTest, aPhotoWithoutAThumbnailIsAskedForAgainNextTime) {
    EXPECT_EQ(test::waitFor(cache.load(photo("missing"), 256)), std::nullopt);
    EXPECT_EQ(test::waitFor(cache.load(photo("missing"), 256)), std::nullopt);
    EXPECT_EQ(source->requests.size(), 2);
    EXPECT_EQ(cache.lookup(photo("missing")), std::nullopt);
}

TEST_F(ThumbnailCacheTest, atMostSixAreMadeAtOnceInTheOrderAskedAndEqualRequestsShareOne) {
    source->immediate = false;
    std::vector<QCoro::Task<std::optional<ThumbnailCache::Entry>>> loads;
    for (int index = 0; index < 8; ++index)
        loads.push_back(cache.load(photo(QString::number(index)), 256));
    // Item 0 is still being made, so this ninth load joins it; the eight distinct items lead to
    // eight requests in the end.
    loads.push_back(cache.load(photo("0"), 256));
    EXPECT_EQ(source->running, 6);
    EXPECT_EQ(cache.runningLoads(), 6);
    EXPECT_EQ(source->requests.size(), 6);

    source->releaseOldest();
    // One release frees one slot, which goes to index 6, the first one waiting; index 7 waits on.
    ASSERT_TRUE(processEventsUntil([&] { return source->requests.size() == 7; }));
    EXPECT_EQ(source->requests.back(), QStringLiteral("6@256"));
    EXPECT_EQ(source->running, 6);
    while (!source->held.empty()) {
        source->releaseOldest();
        QCoreApplication::processEvents();
    }
    for (auto& load : loads)
        EXPECT_TRUE(test::waitFor(std::move(load)));
    EXPECT_EQ(source->mostRunning, 6);
    EXPECT_EQ(source->requests.size(), 8);
    EXPECT_EQ(cache.runningLoads(), 0);
}

TEST_F(ThumbnailCacheTest, theCacheIsBoundedByCountAndByBytesOldestFirst) {
    // One more than the limit, so the last insertion pushes out item 0 and leaves item 1.
    for (int index = 0; index <= ThumbnailCache::entryLimit; ++index)
        test::waitFor(cache.load(photo(QString::number(index)), 128));
    EXPECT_EQ(cache.size(), ThumbnailCache::entryLimit);
    EXPECT_EQ(cache.lookup(photo("0")), std::nullopt);
    EXPECT_TRUE(cache.lookup(photo("1")));

    // Each entry now weighs a little over 2 MiB, so sixty of them come to more than 120 MiB; the
    // early big ones have to go, along with the small ones loaded before them.
    source->padding = 2 * 1024 * 1024;
    for (int index = 0; index < 60; ++index)
        test::waitFor(cache.load(photo(QStringLiteral("big%1").arg(index)), 128));
    EXPECT_LE(cache.totalBytes(), ThumbnailCache::byteLimit);
    EXPECT_EQ(cache.lookup(photo("big11")), std::nullopt);
    EXPECT_TRUE(cache.lookup(photo("big59")));
    EXPECT_EQ(cache.lookup(photo("1")), std::nullopt);
}

TEST_F(ThumbnailCacheTest, aPrefetchLoadsTheFirstItemsUntilANewerOneOrTheViewStopsIt) {
    QList<GalleryItem> many;
    for (int index = 0; index < 40; ++index)
        many.append(photo(QString::number(index)));
    test::waitFor(cache.prefetch(many, 256));
    EXPECT_EQ(source->requests.size(), ThumbnailCache::prefetchCount);

    source->immediate = false;
    source->requests.clear();
    // A prefetch asks for one item at a time: x is held, so y has not been asked for when the
    // newer call replaces this one.
    QCoro::Task<> stopped = cache.prefetch({photo("x"), photo("y")}, 256);
    QCoro::Task<> newer = cache.prefetch({photo("z"), photo("missing")}, 256);
    // Stops the newer prefetch while z is held, so its second item is never asked for. The
    // requests already under way still run to their end, and both tasks finish.
    cache.cancelPrefetch();
    while (!source->held.empty()) {
        source->releaseOldest();
        QCoreApplication::processEvents();
    }
    test::waitFor(std::move(stopped));
    test::waitFor(std::move(newer));
    EXPECT_EQ(source->requests, (QStringList{"x@256", "z@256"}));
}

} // namespace
