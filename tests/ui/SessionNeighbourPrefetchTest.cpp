/*
 * Checks which neighbours of the current slide the display fetches ahead, in what order, and when
 * a run gives up. The fixture publishes an incoming show with its full list, and the tests move it
 * by publishing changed copies of that state. A run returns the ids it warmed, while the source's
 * network log tells real downloads from pictures already in memory.
 */
#include "ui/slideshow/SessionNeighbourPrefetch.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/fixtures/TestImages.h"
#include "gallery/session/GallerySessionProvider.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

// An incoming show of eight photos whose list the display has, on two installations over loopback.
class SessionNeighbourPrefetchTest : public ::testing::Test {
protected:
    SessionNeighbourPrefetchTest() {
        QList<GalleryItem> items;
        for (int index = 0; index < 8; ++index)
            items.append(world_.fileItem(QStringLiteral("photo-%1.jpg").arg(index),
                                         testimages::encode(testimages::halves(320, 200))));
        const OutgoingGallerySession outgoing = world_.startOutgoing(items);
        IncomingGallerySession incoming = world_.startIncoming(outgoing);
        for (const OutgoingGallerySession::Asset& asset : outgoing.assets)
            ids_.append(asset.first);
        // The list is filled in the order of ids_, so ids_[n] is the photo at index n in the
        // unshuffled show.
        for (const QString& id : ids_)
            incoming.items.append(SessionItemRef{id});
        incoming.supportsShuffle = true;
        display().publishState(display().state().withIncoming(incoming));
    }

    GallerySessionController& display() { return world_.display.controller(); }
    std::shared_ptr<GallerySessionController> sessions() {
        return world_.display.installation->container().read(gallerySessionProvider);
    }
    // Needs an incoming show, which the constructor publishes. The position counts along the play
    // order when one is given; an empty order turns shuffle off again.
    void standAt(int position, QList<int> order = {}) {
        IncomingGallerySession incoming = *display().state().incoming;
        incoming.state.currentIndex = position;
        incoming.state.shuffle = !order.isEmpty();
        incoming.state.shuffleOrder = order;
        display().publishState(display().state().withIncoming(incoming));
    }
    // A running total for the whole test, so later checks include the earlier downloads.
    qsizetype served() { return world_.source.networkLog().filter(QStringLiteral("[Gallery] SEND ")).size(); }

    SessionWorld world_;
    QStringList ids_;
};

TEST_F(SessionNeighbourPrefetchTest, warmsTheNextSlideThenThePreviousAndNeverPastTheEnds) {
    standAt(1);
    EXPECT_EQ(test::waitFor(SessionNeighbourPrefetch::run(sessions(), 1, 1280)),
              (QStringList{ids_[2], ids_[0]}));
    EXPECT_EQ(served(), 2);

    standAt(0);
    EXPECT_EQ(test::waitFor(SessionNeighbourPrefetch::run(sessions(), 0, 1280)), QStringList{ids_[1]});
    standAt(7);
    EXPECT_EQ(test::waitFor(SessionNeighbourPrefetch::run(sessions(), 7, 1280)), QStringList{ids_[6]});
    EXPECT_EQ(served(), 4);
    // The pictures fetched before come from memory.
    standAt(1);
    // Both ids are returned again though nothing is sent: the result names the warmed neighbours,
    // downloaded or not.
    EXPECT_EQ(test::waitFor(SessionNeighbourPrefetch::run(sessions(), 1, 1280)),
              (QStringList{ids_[2], ids_[0]}));
    EXPECT_EQ(served(), 4);
}

TEST_F(SessionNeighbourPrefetchTest, findsTheNeighboursThroughThePlayOrder) {
    // Position 1 in this order is photo 2, so the next is photo 0 at position 2 and the previous
    // is photo 3 at position 0.
    standAt(1, {3, 2, 0, 1, 4, 5, 6, 7});
    EXPECT_EQ(test::waitFor(SessionNeighbourPrefetch::run(sessions(), 1, 1280)),
              (QStringList{ids_[0], ids_[3]}));
}

TEST_F(SessionNeighbourPrefetchTest, stopsOnceAnotherPrefetchStartedOrTheShowMovedOn) {
    standAt(1);
    const int before = display().neighbourPrefetchGeneration();
    QCoro::Task<QStringList> overtaken = SessionNeighbourPrefetch::run(sessions(), 1, 1280);
    EXPECT_EQ(display().neighbourPrefetchGeneration(), before + 1);
    // The second run raises the generation again, so the first finds its own outdated and returns
    // an empty list.
    QCoro::Task<QStringList> later = SessionNeighbourPrefetch::run(sessions(), 1, 1280);
    EXPECT_EQ(test::waitFor(std::move(overtaken)), QStringList{});
    EXPECT_EQ(test::waitFor(std::move(later)), (QStringList{ids_[2], ids_[0]}));

    // Each case with neighbours not fetched before, whose downloads the prefetch waits for.
    standAt(4);
    QCoro::Task<QStringList> left = SessionNeighbourPrefetch::run(sessions(), 4, 1280);
    display().applyDisplayCommand(QStringLiteral("next"));
    EXPECT_EQ(test::waitFor(std::move(left)), QStringList{});

    // A new play order stops a prefetch as well.
    standAt(6);
    QCoro::Task<QStringList> reordered = SessionNeighbourPrefetch::run(sessions(), 6, 1280);
    display().applyDisplayCommand(QStringLiteral("shuffle"), true);
    EXPECT_EQ(test::waitFor(std::move(reordered)), QStringList{});
}

} // namespace
