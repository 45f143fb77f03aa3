/*
 * Runs renditions on a small pool of worker threads and checks that each answer comes back on the
 * thread that asked. Requests are handed in with a callback, and the callbacks run only once this
 * thread processes events, so the tests wait in an event loop. The count in flight covers running
 * and queued work together, which decides when a request is refused. Destroying the maker must
 * drop the answers still under way.
 */
#include "host/GalleryRenditionMaker.h"
#include "ImageFixtures.h"
#include "support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

namespace {

TEST(GalleryRenditionMaker, answersEveryRequestOnceOnItsOwnThread) {
    QTemporaryDir folder;
    const QString path =
        ImageFixtures::writeFile(folder.path(), QStringLiteral("a.jpg"),
                                 ImageFixtures::encode(ImageFixtures::detailed(400, 300), "jpeg"));
    // Two threads and a queue of 64: none of the six requests can be refused for lack of room.
    GalleryRenditionMaker maker(2, 64);
    std::vector<ChannelReply> replies;
    std::vector<bool> onMainThread;
    for (int i = 0; i < 6; ++i) {
        // The sixth request names a missing file, so one failure travels the same way as the
        // pictures.
        maker.make(i == 5 ? path + QStringLiteral(".missing") : path, 100 + i, 85, [&](ChannelReply reply) {
            replies.push_back(reply);
            onMainThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
        });
    }
    ASSERT_TRUE(processEventsUntil([&] { return replies.size() == 6; }));
    // One more round of events, in which a second answer to the same request would show up.
    QCoreApplication::processEvents();
    EXPECT_EQ(replies.size(), 6u);
    EXPECT_EQ(std::count(onMainThread.begin(), onMainThread.end(), true), 6);
    int failures = 0;
    for (const ChannelReply& reply : replies) {
        if (reply.kind == ChannelReply::Kind::Error) {
            ++failures;
            EXPECT_EQ(reply.code, QStringLiteral("rendition-failed"));
            EXPECT_EQ(reply.message, QStringLiteral("The source image could not be opened."));
        } else {
            EXPECT_FALSE(QImage::fromData(reply.value.toByteArray(), "JPEG").isNull());
        }
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(maker.inFlight(), 0);
}

TEST(GalleryRenditionMaker, refusesBeyondItsThreadsAndQueue) {
    QTemporaryDir folder;
    const QString path =
        ImageFixtures::writeFile(folder.path(), QStringLiteral("a.jpg"),
                                 ImageFixtures::encode(ImageFixtures::detailed(200, 100), "jpeg"));
    // The count of accepted renditions falls only when their answers arrive on this thread, so ten
    // requests in one go meet a full pool and queue whatever the workers do meanwhile.
    GalleryRenditionMaker maker(2, 3);
    EXPECT_EQ(maker.threadCount(), 2);
    int made = 0;
    int refused = 0;
    for (int i = 0; i < 10; ++i) {
        maker.make(path, 64, 80, [&](ChannelReply reply) {
            // A refusal has the same code as a failed rendition, so the message is needed to tell
            // them apart.
            if (reply.kind == ChannelReply::Kind::Success)
                ++made;
            else if (reply.message == GalleryRenditionMaker::queueFullMessage() &&
                     reply.code == QStringLiteral("rendition-failed"))
                ++refused;
        });
    }
    // Two on the threads and three in the queue make five; the other five of the ten are refused.
    EXPECT_EQ(maker.inFlight(), 5);
    ASSERT_TRUE(processEventsUntil([&] { return made + refused == 10; }));
    EXPECT_EQ(made, 5);
    EXPECT_EQ(refused, 5);
    // Once answered, the room is there again.
    maker.make(path, 64, 80, [&](ChannelReply reply) { made += reply.kind == ChannelReply::Kind::Success; });
    ASSERT_TRUE(processEventsUntil([&] { return made == 6; }));
}

TEST(GalleryRenditionMaker, keepsItsPoolBetweenTwoAndFourThreads) {
    EXPECT_EQ(GalleryRenditionMaker(1).threadCount(), 2);
    EXPECT_EQ(GalleryRenditionMaker(64).threadCount(), 4);
    EXPECT_GE(GalleryRenditionMaker::defaultThreadCount(), 2);
    EXPECT_LE(GalleryRenditionMaker::defaultThreadCount(), 4);
}

TEST(GalleryRenditionMaker, goingAwayWithWorkUnderWaySendsNothingLater) {
    QTemporaryDir folder;
    const QString path =
        ImageFixtures::writeFile(folder.path(), QStringLiteral("a.jpg"),
                                 ImageFixtures::encode(ImageFixtures::detailed(800, 600), "jpeg"));
    // Declared outside the maker's scope, so that a late callback would still have a counter to
    // raise.
    int replies = 0;
    {
        GalleryRenditionMaker maker(2, 16);
        for (int i = 0; i < 8; ++i)
            maker.make(path, 400, 85, [&](ChannelReply) { ++replies; });
    }
    // Answers still posted to this thread would be delivered here, after the maker is gone.
    QCoreApplication::processEvents();
    EXPECT_EQ(replies, 0);
}

} // namespace
