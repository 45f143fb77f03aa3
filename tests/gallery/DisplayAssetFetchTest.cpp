/*
 * Tests how a display fetches the pictures of a show: sharing a download, keeping bytes in memory,
 * refusing answers and cancelling. Fetches run as coroutines that leave their result in a shared
 * outcome, so a test can hold back the fake source's answers, look at the fetcher in the middle,
 * then release them and run events until all have ended. Tests of the renditions go through a real
 * source session; the others publish a session that points at the fake source. What happened is
 * then read from the source's request list and the display's counters, cache and log.
 */
#include "gallery/fixtures/FakeSessionSource.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/fixtures/TestImages.h"
#include "gallery/session/ByteSizeText.h"
#include "gallery/session/FetchedPictureDecoder.h"
#include "gallery/session/SessionIdentifiers.h"
#include "network/tls/HttpCancellation.h"
#include "network/tls/PinnedHttpClient.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr qint64 mebibyte = 1024 * 1024;

// The result of one fetch, which a test may look at while the fetch still runs. `done` is needed
// beside `bytes`, since a fetch that failed and one that has not ended both have no bytes.
struct FetchOutcome {
    bool done = false;
    std::optional<QByteArray> bytes;
};

// Awaits a fetch and records its end. The coroutine holds its own shared pointer, so the outcome
// stays alive even if the test has dropped it. `done` is set after the bytes, so a test that sees
// it true can read them.
QCoro::Task<> captureFetch(QCoro::Task<std::optional<QByteArray>> fetching,
                           std::shared_ptr<FetchOutcome> outcome) {
    outcome->bytes = co_await std::move(fetching);
    outcome->done = true;
}

class DisplayFetches : public ::testing::Test {
protected:
    GallerySessionController& display() { return world_.display.controller(); }

    // Starts a fetch on the display and gives where its end will show.
    std::shared_ptr<FetchOutcome> start(const QString& assetId, GalleryAssetVariant variant,
                                        int edge = 1920) {
        auto outcome = std::make_shared<FetchOutcome>();
        // The returned task is dropped on purpose: a QCoro task runs at once up to its first
        // suspension and goes on without its handle, so the fetch is under way when this returns.
        captureFetch(display().fetchSessionAsset(assetId, variant, edge), outcome);
        return outcome;
    }

    // For asks that the source answers at once. A test that holds the answers back uses start()
    // instead, as it must go on while the fetch waits.
    std::optional<QByteArray> fetch(const QString& assetId, GalleryAssetVariant variant, int edge = 1920) {
        return test::waitFor(display().fetchSessionAsset(assetId, variant, edge));
    }

    // The display shows a session of the fake source with this many items, their ids in `ids`.
    IncomingGallerySession showFromFake(int itemCount, QList<int> shuffleOrder = {}) {
        // The session is put together by hand and published as the display's state, so no session
        // request passes between the two ends and the fake source's request list holds only what
        // the fetches ask.
        IncomingGallerySession session;
        session.sessionId = newSessionId();
        session.token = newSessionToken();
        session.source = fake_.device();
        session.itemCount = itemCount;
        // Ids of an earlier show go first, so that `ids[n]` is item n of the current one.
        ids.clear();
        for (int index = 0; index < itemCount; ++index) {
            ids.append(newOpaqueId());
            session.items.append(SessionItemRef{ids.last()});
        }
        // Read before the next line moves the order away; after the move, its emptiness would tell
        // nothing about what the caller passed.
        session.state.shuffle = !shuffleOrder.isEmpty();
        session.state.shuffleOrder = std::move(shuffleOrder);
        display().publishState(display().state().withIncoming(session));
        return session;
    }

    void endShow() {
        // Loops over cases call this before the next show, which then counts from zero: two cases
        // in a row can each expect one received picture. The log is not reset in the same way.
        test::waitFor(display().endIncomingSession(
            GallerySessionController::EndIncoming{.notifySource = false, .rescan = false}));
    }

    QStringList receiveLines() { return world_.display.networkLog().filter(QStringLiteral("RECEIVE")); }

    static bool allDone(const QList<std::shared_ptr<FetchOutcome>>& outcomes) {
        return std::all_of(outcomes.begin(), outcomes.end(),
                           [](const auto& outcome) { return outcome->done; });
    }

    SessionWorld world_;
    FakeSessionSource fake_{std::make_shared<FakeClock>()};
    QStringList ids;
};

// Through the real source: the bearer token, the pinned client and the source's renditions.
TEST_F(DisplayFetches, twoTilesAskingForOnePictureShareOneDownloadAndTheNextFindsItInMemory) {
    const QByteArray photo = testimages::encode(testimages::halves(2400, 1600));
    const OutgoingGallerySession outgoing =
        world_.startOutgoing({world_.fileItem(QStringLiteral("one.jpg"), photo)});
    world_.startIncoming(outgoing);
    const QString assetId = outgoing.assets[0].first;

    // Both fetches start before the test runs the event loop again, so the second one asks while
    // the first one's download is still under way.
    const auto first = start(assetId, GalleryAssetVariant::Display);
    const auto second = start(assetId, GalleryAssetVariant::Display);
    ASSERT_TRUE(processEventsUntil([&] { return first->done && second->done; }));
    ASSERT_TRUE(first->bytes);
    EXPECT_EQ(first->bytes, second->bytes);
    const std::optional<QImage> picture = FetchedPictureDecoder::decode(*first->bytes);
    ASSERT_TRUE(picture);
    // The long edge goes from 2400 to 1920, so the short one becomes 1600 * 1920 / 2400 = 1280.
    EXPECT_EQ(picture->size(), QSize(1920, 1280));
    EXPECT_EQ(world_.source.networkLog().filter(QStringLiteral("[Gallery] SEND display@1920 ")).size(), 1);
    EXPECT_EQ(receiveLines(), QStringList{QStringLiteral("[Gallery] RECEIVE display@1920 ") +
                                          formatByteSize(first->bytes->size())});

    // An edge of 1900 is rounded to 1920 before the memory is searched, so it finds the picture
    // fetched for 1920 and the source sends nothing more.
    EXPECT_EQ(fetch(assetId, GalleryAssetVariant::Display, 1900), first->bytes);
    EXPECT_EQ(world_.source.networkLog().filter(QStringLiteral("[Gallery] SEND ")).size(), 1);
    SessionTrafficCounters expected;
    expected.receivedCount = 1;
    expected.receivedBytes = first->bytes->size();
    // Two misses but one download: both early asks found the memory empty, though the second
    // joined the first one's fetch. The ask for 1900 is the hit.
    expected.displayMemoryMisses = 2;
    expected.displayMemoryHits = 1;
    EXPECT_EQ(display().counters(), expected);
}

TEST_F(DisplayFetches, theEdgeAskedForIsTheLaddersAndEveryThumbnailIs256) {
    const OutgoingGallerySession outgoing = world_.startOutgoing(
        {world_.fileItem(QStringLiteral("one.jpg"), testimages::encode(testimages::halves(4000, 3000)))});
    world_.startIncoming(outgoing);
    struct Ask {
        GalleryAssetVariant variant;
        int edge;
        const char* asked;
    };
    // An edge goes up to the next step, so 2000 becomes 2560. Past the top step it is held there,
    // so 5000 becomes 3840, and 0 gives the lowest, 1280. A thumbnail ignores the edge it is
    // given.
    const Ask asks[] = {{GalleryAssetVariant::Display, 2000, "display@2560"},
                        {GalleryAssetVariant::Display, 5000, "display@3840"},
                        {GalleryAssetVariant::Display, 0, "display@1280"},
                        {GalleryAssetVariant::Thumbnail, 1920, "thumbnail@256"}};
    for (const Ask& ask : asks) {
        ASSERT_TRUE(fetch(outgoing.assets[0].first, ask.variant, ask.edge)) << ask.asked;
        const QString sent = QStringLiteral("[Gallery] SEND ") + QLatin1String(ask.asked) + QLatin1Char(' ');
        // One line for each case shows that steps are kept apart in memory: the 2560 picture
        // fetched first does not serve the later asks for 3840 or 1280.
        EXPECT_EQ(world_.source.networkLog().filter(sent).size(), 1) << ask.asked;
        EXPECT_TRUE(
            receiveLines().last().startsWith(QStringLiteral("[Gallery] RECEIVE ") + QLatin1String(ask.asked)))
            << ask.asked;
    }
}

TEST_F(DisplayFetches, anEmptyPictureIsCountedButNotKeptSoTheNextAskDownloadsAgain) {
    fake_.answer = [](const ServerRequest&) {
        return ServerResponse::bytes(200, "image/jpeg", QByteArray());
    };
    showFromFake(1);
    // This is an optional that holds an empty array, not a nullopt: the answer was a success, and
    // it counts as one received picture of 0 bytes.
    EXPECT_EQ(fetch(ids[0], GalleryAssetVariant::Display), QByteArray());
    EXPECT_EQ(display().counters().receivedCount, 1);
    EXPECT_EQ(display().counters().receivedBytes, 0);
    EXPECT_EQ(receiveLines(), QStringList{QStringLiteral("[Gallery] RECEIVE display@1920 0 B")});
    EXPECT_EQ(display().assetBytesCache().entryCount(), 0);

    EXPECT_EQ(fetch(ids[0], GalleryAssetVariant::Display), QByteArray());
    EXPECT_EQ(fake_.requests.size(), 2);
    EXPECT_EQ(display().counters().displayMemoryHits, 0);
}

TEST_F(DisplayFetches, theRequestCarriesTheSessionsTokenAndTheAskedVariantAndEdge) {
    const IncomingGallerySession session = showFromFake(1);
    ASSERT_TRUE(fetch(ids[0], GalleryAssetVariant::Thumbnail));
    ASSERT_EQ(fake_.requests.size(), 1);
    const ServerRequest& request = fake_.requests[0];
    EXPECT_EQ(request.pathParameters.value(QStringLiteral("sessionId")), session.sessionId);
    EXPECT_EQ(request.pathParameters.value(QStringLiteral("assetId")), ids[0]);
    EXPECT_EQ(request.queryParameter(QStringLiteral("variant")), QStringLiteral("thumbnail"));
    // The helper passes its default edge of 1920 here, and the request still says 256.
    EXPECT_EQ(request.queryParameter(QStringLiteral("edge")), QStringLiteral("256"));
    EXPECT_EQ(request.header("authorization"), "Bearer " + session.token.toUtf8());
}

TEST_F(DisplayFetches, onlyASuccessfulJpegAnswerIsTaken) {
    const QByteArray jpeg = testimages::encode(testimages::halves(64, 48));
    struct Case {
        const char* name;
        ServerResponse answer;
        bool taken;
    };
    // The type is matched without regard to case and its parameters are ignored. The last three
    // cases all carry a real JPEG, so it is the missing type or the status alone that refuses
    // them.
    const Case cases[] = {
        {"jpeg", ServerResponse::bytes(200, "image/jpeg", jpeg), true},
        {"jpegWithParameter", ServerResponse::bytes(200, "Image/JPEG; q=1", jpeg), true},
        {"png", ServerResponse::bytes(200, "image/png", testimages::encode(testimages::halves(8, 8), "png")),
         false},
        {"text", ServerResponse::plainText(200, QStringLiteral("hello")), false},
        {"noType", ServerResponse::bytes(200, QByteArray(), jpeg), false},
        {"notFound", ServerResponse::bytes(404, "image/jpeg", jpeg), false},
        {"serverError", ServerResponse::bytes(500, "image/jpeg", jpeg), false},
    };
    for (const Case& each : cases) {
        // The handler captures a copy, since it stays set on the fake source after this turn of
        // the loop is over.
        const ServerResponse answer = each.answer;
        fake_.answer = [answer](const ServerRequest&) { return answer; };
        showFromFake(1);
        // The log runs on across shows, so each case compares its length before and after instead
        // of expecting a total.
        const qsizetype logged = receiveLines().size();
        const std::optional<QByteArray> bytes = fetch(ids[0], GalleryAssetVariant::Display);
        EXPECT_EQ(bytes.has_value(), each.taken) << each.name;
        // A refused answer must leave no trace as received, neither in the counters nor in the
        // log.
        EXPECT_EQ(display().counters().receivedCount, each.taken ? 1 : 0) << each.name;
        EXPECT_EQ(receiveLines().size() - logged, each.taken ? 1 : 0) << each.name;
        endShow();
    }
}

// A hostile source's tiny file: a progressive JPEG of a few hundred bytes whose header claims 40
// megapixels, where the display asked for 1920 px. It is refused as a failed fetch, before any decoder
// sees it and without being kept; a picture of the asked edge, progressive too, is taken.
TEST_F(DisplayFetches, aPictureWhoseHeaderClaimsMoreThanTheAskedEdgeIsAFailedFetch) {
    const QByteArray progressive = testimages::encodeProgressive(testimages::halves(64, 48));
    struct Case {
        const char* name;
        QByteArray served;
        GalleryAssetVariant variant;
        bool taken;
    };
    // The fetches ask for an edge of 1920, which 2100 passes by 180 px; 300 passes a thumbnail's
    // 256 by 44 px. The first claims 7300 * 5470 = 39,931,000 pixels while its data is that of a
    // 64 x 48 picture. The last one matches the edge exactly and shows that being progressive is
    // no reason for refusal.
    const Case cases[] = {
        {"the tiny one claiming 40 megapixels", testimages::withClaimedSize(progressive, 7300, 5470),
         GalleryAssetVariant::Display, false},
        {"a display picture past the edge and its margin",
         testimages::withClaimedSize(progressive, 2100, 1400), GalleryAssetVariant::Display, false},
        {"a thumbnail past 256 and its margin", testimages::withClaimedSize(progressive, 300, 200),
         GalleryAssetVariant::Thumbnail, false},
        {"bytes that are no JPEG", QByteArray(4096, '\xff'), GalleryAssetVariant::Display, false},
        {"a progressive picture of the edge", testimages::encodeProgressive(testimages::halves(1920, 1280)),
         GalleryAssetVariant::Display, true},
    };
    for (const Case& each : cases) {
        const QByteArray served = each.served;
        fake_.answer = [served](const ServerRequest&) {
            return ServerResponse::bytes(200, "image/jpeg", served);
        };
        showFromFake(1);
        const qsizetype logged = receiveLines().size();
        const std::optional<QByteArray> bytes = fetch(ids[0], each.variant);
        EXPECT_EQ(bytes.has_value(), each.taken) << each.name;
        // A refused picture that stayed in memory would be served to the next ask without a new
        // check by the source's answer, so the cache must be empty.
        EXPECT_EQ(display().assetBytesCache().entryCount(), each.taken ? 1 : 0) << each.name;
        EXPECT_EQ(receiveLines().size() - logged, each.taken ? 1 : 0) << each.name;
        endShow();
    }
}

TEST_F(DisplayFetches, anAssetIdOtherThanThirtyTwoLowerCaseHexDigitsIsNeverAsked) {
    showFromFake(1);
    // Each id breaks the rule in its own way: length, case, characters or something after the end.
    // The percent-encoded one has 15 + 17 = 32 characters, so its length alone would pass. The one
    // ending in a line feed would match a pattern closed with $, which also matches before a final
    // line feed.
    const QString badIds[] = {QString(),
                              QString(31, QLatin1Char('a')),
                              QString(33, QLatin1Char('a')),
                              QString(32, QLatin1Char('A')),
                              QStringLiteral("../items?offset=0&limit=500&x=aaaaaaaaaaaaaaaaa"),
                              QStringLiteral("%2e%2e%2fhealth") + QString(17, QLatin1Char('a')),
                              QString(31, QLatin1Char('a')) + QLatin1Char('/'),
                              QString(32, QLatin1Char('a')) + QLatin1Char('\n'),
                              QString(32, QLatin1Char('a')) + QStringLiteral("\r\n"),
                              QString(32, QLatin1Char('a')) + QLatin1Char(' '),
                              QString(32, QLatin1Char('a')) + QChar(u'\0')};
    for (const QString& id : badIds) {
        EXPECT_EQ(fetch(id, GalleryAssetVariant::Display), std::nullopt) << id.toStdString();
        EXPECT_EQ(fetch(id, GalleryAssetVariant::Thumbnail), std::nullopt) << id.toStdString();
    }
    // The id becomes a part of the request's path, so the check has to come before the request: a
    // refusal by the source would be too late.
    EXPECT_TRUE(fake_.requests.isEmpty());
    EXPECT_EQ(display().assetFetcher().runningFetches(), 0);
}

TEST_F(DisplayFetches, aSourceThatAnswersSeventyMebibytesIsCutOff) {
    // The display's cap is 64 MiB, so this answer goes 6 MiB past it.
    constexpr qint64 answered = 70 * mebibyte;
    fake_.answer = [](const ServerRequest&) {
        return ServerResponse::bytes(200, "image/jpeg", QByteArray(answered, '\xff'));
    };
    showFromFake(1);
    // These bytes are no JPEG either, so the nullopt alone would not show that the cap was at
    // work. The count of unsent bytes below does.
    EXPECT_EQ(fetch(ids[0], GalleryAssetVariant::Display), std::nullopt);
    // The client gave up while the source had most of the answer still to send, far more than the
    // 6 MiB past the cap.
    EXPECT_GT(fake_.unsentAnswerBytes(), answered - DisplayAssetFetcher::maxAssetBytes);
    EXPECT_EQ(display().counters().receivedCount, 0);
    EXPECT_TRUE(receiveLines().isEmpty());
    EXPECT_EQ(display().assetBytesCache().entryCount(), 0);
    // It closed the connection rather than reading on.
    EXPECT_TRUE(processEventsUntil([&] { return fake_.connectionCount() == 0; }));
}

TEST_F(DisplayFetches, theMemoryKeepsTheLastUsed120PicturesWithinNinetySixMebibytes) {
    // One item more than the memory holds, so that the last fetch has to push a picture out.
    showFromFake(AssetBytesCache::entryLimit + 1);
    for (int index = 0; index < AssetBytesCache::entryLimit; ++index)
        ASSERT_TRUE(fetch(ids[index], GalleryAssetVariant::Thumbnail)) << index;
    // The first is used again, so the second is the oldest when the 121st comes.
    ASSERT_TRUE(fetch(ids[0], GalleryAssetVariant::Thumbnail));
    // The 121st picture. Were the memory ordered by arrival and not by use, the first would go
    // here and the check on it below would fail.
    ASSERT_TRUE(fetch(ids[AssetBytesCache::entryLimit], GalleryAssetVariant::Thumbnail));
    EXPECT_EQ(display().assetBytesCache().entryCount(), AssetBytesCache::entryLimit);
    // 121 different pictures make 121 requests; the repeated ask for the first one was met from
    // memory and adds none.
    EXPECT_EQ(fake_.requests.size(), AssetBytesCache::entryLimit + 1);
    ASSERT_TRUE(fetch(ids[0], GalleryAssetVariant::Thumbnail));
    EXPECT_EQ(fake_.requests.size(), AssetBytesCache::entryLimit + 1);
    // The second picture was the one pushed out, so asking for it makes one more request, the
    // 122nd.
    ASSERT_TRUE(fetch(ids[1], GalleryAssetVariant::Thumbnail));
    EXPECT_EQ(fake_.requests.size(), AssetBytesCache::entryLimit + 2);
    endShow();

    // Five small pictures, then two of 48 MiB: the second large one pushes the total past 96 MiB, and
    // every small one goes.
    showFromFake(7);
    const QString firstLarge = ids[5];
    // The two ids are captured as copies, so the handler does not depend on the fixture's list,
    // which the next show would refill.
    fake_.answer = [firstLarge, large = ids[6]](const ServerRequest& request) {
        const QString id = request.pathParameters.value(QStringLiteral("assetId"));
        const qint64 size = id == firstLarge || id == large ? 48 * mebibyte : 1024;
        // A small picture, with what follows its end making up the size.
        QByteArray padded = testimages::encode(testimages::halves(16, 16));
        padded.resize(size, '\0');
        return ServerResponse::bytes(200, "image/jpeg", padded);
    };
    for (const QString& id : ids)
        ASSERT_TRUE(fetch(id, GalleryAssetVariant::Display));
    // Before the last fetch the memory holds 48 MiB and 5 KiB, and with it 96 MiB and 5 KiB. The
    // small pictures are older and go one by one until exactly 96 MiB is left, a total that is
    // still within the limit.
    EXPECT_EQ(display().assetBytesCache().entryCount(), 2);
    EXPECT_EQ(display().assetBytesCache().byteCount(), 96 * mebibyte);
    const qsizetype asked = fake_.requests.size();
    // The older of the two large pictures is still in memory and costs no request, while the small
    // one asked for next has to be downloaded again.
    ASSERT_TRUE(fetch(ids[5], GalleryAssetVariant::Display));
    EXPECT_EQ(fake_.requests.size(), asked);
    ASSERT_TRUE(fetch(ids[0], GalleryAssetVariant::Display));
    EXPECT_EQ(fake_.requests.size(), asked + 1);
}

TEST_F(DisplayFetches, aThirdThumbnailWaitsForOneOfTheFirstTwoWhileDisplayPicturesDoNot) {
    showFromFake(4);
    fake_.holding = true;
    // The order of the starts matters: the first two thumbnails take both places, so the third is
    // the one that has to wait.
    const QList<std::shared_ptr<FetchOutcome>> thumbnails = {start(ids[0], GalleryAssetVariant::Thumbnail),
                                                             start(ids[1], GalleryAssetVariant::Thumbnail),
                                                             start(ids[2], GalleryAssetVariant::Thumbnail)};
    const auto picture = start(ids[3], GalleryAssetVariant::Display);
    // Three answers wait at the source, not four: two thumbnails and the display picture, which
    // was started last and still did not queue behind the third thumbnail.
    ASSERT_TRUE(processEventsUntil([&] { return fake_.waitingAnswers() == 3; }));
    EXPECT_EQ(display().assetFetcher().waitingThumbnails(), 1);
    QStringList asked;
    for (const ServerRequest& request : fake_.requests)
        asked << request.pathParameters.value(QStringLiteral("assetId"));
    EXPECT_FALSE(asked.contains(ids[2]));

    fake_.release();
    ASSERT_TRUE(processEventsUntil([&] { return allDone(thumbnails) && picture->done; }));
    for (const auto& thumbnail : thumbnails)
        EXPECT_TRUE(thumbnail->bytes);
    EXPECT_EQ(fake_.requests.size(), 4);
    // The third thumbnail can ask only after one of the first two has ended, so its request is the
    // last one.
    EXPECT_EQ(fake_.requests.last().pathParameters.value(QStringLiteral("assetId")), ids[2]);
    EXPECT_EQ(display().assetFetcher().waitingThumbnails(), 0);
}

TEST_F(DisplayFetches, theEndOfTheSessionCancelsEveryFetchAndAWaitingThumbnailNeverAsks) {
    showFromFake(4);
    fake_.holding = true;
    const QList<std::shared_ptr<FetchOutcome>> fetches = {
        start(ids[0], GalleryAssetVariant::Thumbnail), start(ids[1], GalleryAssetVariant::Thumbnail),
        start(ids[2], GalleryAssetVariant::Thumbnail), start(ids[3], GalleryAssetVariant::Display)};
    // Two thumbnails and the display picture have reached the source; the third thumbnail is still
    // queued on the display, so both kinds of fetch are there to be cancelled.
    ASSERT_TRUE(processEventsUntil([&] { return fake_.waitingAnswers() == 3; }));

    endShow();
    ASSERT_TRUE(processEventsUntil([&] { return allDone(fetches); }));
    for (const auto& fetched : fetches)
        EXPECT_EQ(fetched->bytes, std::nullopt);
    // Still three requests: the places freed by the cancelled thumbnails must not let the queued
    // one ask for a show that is over.
    EXPECT_EQ(fake_.requests.size(), 3);
    EXPECT_EQ(display().assetFetcher().runningFetches(), 0);
    EXPECT_EQ(display().assetFetcher().waitingThumbnails(), 0);

    // The source answers after all: nothing of it is kept. Now and then Qt keeps the connection of an
    // aborted request and hands it back to its cache once the answer is in; the cache closes it when it
    // has been idle for the client's idle time-out, which its timer notices up to that long later.
    fake_.release();
    const auto cacheCloses = 2 * PinnedHttpClient::defaultIdleTimeout + std::chrono::seconds(10);
    ASSERT_TRUE(processEventsUntil([&] { return fake_.connectionCount() == 0; },
                                   static_cast<int>(std::chrono::milliseconds(cacheCloses).count())));
    // Checked only after the last connection is gone, when an answer that came late has had its
    // chance to be stored.
    EXPECT_EQ(display().assetBytesCache().entryCount(), 0);
    EXPECT_TRUE(receiveLines().isEmpty());
}

// A jump from slide 10 to slide 50: the display downloads near 10 go, those near 50 and every thumbnail
// stay; with a shuffle, slides are play positions that the order maps to items.
TEST_F(DisplayFetches, aJumpCancelsTheDisplayDownloadsOfSlidesNoLongerNearby) {
    QList<int> shuffled;
    for (int index = 0; index < 60; ++index)
        shuffled.append(index);
    // Position 50 shows item 10, its neighbours items 3 and 20.
    std::swap(shuffled[50], shuffled[10]);
    std::swap(shuffled[49], shuffled[3]);
    std::swap(shuffled[51], shuffled[20]);
    struct Case {
        const char* name;
        QList<int> order;
        QList<int> cancelled;
        QList<int> kept;
    };
    // Six downloads at most, as many as the client runs to one source at once.
    const Case cases[] = {
        {"inOrder", {}, {9, 10, 11}, {50, 51}},
        {"shuffled", shuffled, {9, 49}, {3, 10, 20}},
    };
    // In the shuffled case item 9 is at position 9 and item 49 at position 3, both far from 50,
    // while items 3, 10 and 20 are at 49, 50 and 51. Were the order ignored, item 49 would be kept
    // and item 3 cancelled, so the case tells positions from item numbers.
    for (const Case& each : cases) {
        showFromFake(60, each.order);
        fake_.holding = true;
        QHash<int, std::shared_ptr<FetchOutcome>> pictures;
        for (const int item : each.cancelled + each.kept)
            pictures.insert(item, start(ids[item], GalleryAssetVariant::Display));
        // This thumbnail belongs to an item whose display picture is about to be cancelled, which
        // shows that the jump goes by the variant as well as by the distance.
        const auto thumbnail = start(ids[each.cancelled[0]], GalleryAssetVariant::Thumbnail);
        // Five display pictures and the thumbnail make six in both cases, 3 + 2 + 1 and 2 + 3 + 1.
        // All must have reached the source before the jump, so that it cancels downloads that are
        // really running.
        ASSERT_TRUE(processEventsUntil([&] { return fake_.waitingAnswers() == 6; })) << each.name;

        display().cancelDistantFetches(50);
        // No events are run after the jump: the cancelled fetches have to be over by the time the
        // call returns.
        for (const int item : each.cancelled) {
            EXPECT_TRUE(pictures[item]->done) << each.name << " " << item;
            EXPECT_EQ(pictures[item]->bytes, std::nullopt) << each.name << " " << item;
        }
        for (const int item : each.kept)
            EXPECT_FALSE(pictures[item]->done) << each.name << " " << item;
        EXPECT_FALSE(thumbnail->done) << each.name;
        // What still runs is the kept display pictures and the one thumbnail.
        EXPECT_EQ(display().assetFetcher().runningFetches(), each.kept.size() + 1) << each.name;

        fake_.release();
        ASSERT_TRUE(processEventsUntil([&] { return thumbnail->done && allDone(pictures.values()); }))
            << each.name;
        for (const int item : each.kept)
            EXPECT_TRUE(pictures[item]->bytes) << each.name << " " << item;
        EXPECT_TRUE(thumbnail->bytes) << each.name;
        endShow();
    }
}

// A picture that no view waits for any more is not downloaded to its end, while one caller that cannot
// give up keeps its download going; a caller that gave up before it asked starts nothing.
TEST_F(DisplayFetches, aDownloadStopsOnceEveryCallerHasGivenUpAndNoneWaitsThatCannot) {
    showFromFake(2);
    fake_.holding = true;
    // Like start(), but with a cancellation through which this one caller can give up. Callers of
    // the same picture each have their own.
    const auto startGivingUp = [this](const QString& assetId,
                                      const std::shared_ptr<HttpCancellation>& givenUp) {
        auto outcome = std::make_shared<FetchOutcome>();
        captureFetch(display().fetchSessionAsset(assetId, GalleryAssetVariant::Display, 1920, givenUp),
                     outcome);
        return outcome;
    };
    const auto firstGone = std::make_shared<HttpCancellation>();
    const auto secondGone = std::make_shared<HttpCancellation>();
    const auto thirdGone = std::make_shared<HttpCancellation>();
    // Item 0 has two callers, and both can give up. Item 1 has one that passes no cancellation, so
    // it can never give up, and one that can.
    const auto first = startGivingUp(ids[0], firstGone);
    const auto second = startGivingUp(ids[0], secondGone);
    const auto steadfast = start(ids[1], GalleryAssetVariant::Display);
    const auto fickle = startGivingUp(ids[1], thirdGone);
    // Four callers, but two downloads, as callers of the same picture share one.
    ASSERT_TRUE(processEventsUntil([&] { return fake_.waitingAnswers() == 2; }));

    firstGone->cancel();
    // Runs what the cancellation may have queued, so that an end it caused by mistake would show
    // in the checks that follow.
    QCoreApplication::processEvents();
    // A caller that gives up is not let go alone: it stays with the shared download, and `first`
    // ends only when `second` has given up too.
    EXPECT_FALSE(first->done);
    EXPECT_EQ(display().assetFetcher().runningFetches(), 2);
    secondGone->cancel();
    ASSERT_TRUE(processEventsUntil([&] { return first->done && second->done; }));
    EXPECT_EQ(first->bytes, std::nullopt);
    EXPECT_EQ(second->bytes, std::nullopt);
    EXPECT_EQ(display().assetFetcher().runningFetches(), 1);

    thirdGone->cancel();
    QCoreApplication::processEvents();
    EXPECT_FALSE(steadfast->done);
    fake_.release();
    ASSERT_TRUE(processEventsUntil([&] { return steadfast->done && fickle->done; }));
    EXPECT_TRUE(steadfast->bytes);
    // This caller had given up, yet it gets the same bytes, because the other one kept their
    // download going to its end.
    EXPECT_EQ(fickle->bytes, steadfast->bytes);

    const int asked = fake_.requests.size();
    const auto alreadyGone = std::make_shared<HttpCancellation>();
    alreadyGone->cancel();
    // Item 0's only download was cancelled, so memory cannot meet this ask. The nullopt and the
    // unchanged count of requests show that the cancellation is looked at before anything is sent.
    EXPECT_EQ(
        test::waitFor(display().fetchSessionAsset(ids[0], GalleryAssetVariant::Display, 1920, alreadyGone)),
        std::nullopt);
    EXPECT_EQ(fake_.requests.size(), asked);
}

TEST_F(DisplayFetches, aPositionAtTheEndsOfTheNumbersLeavesNoSlideNearby) {
    showFromFake(3);
    fake_.holding = true;
    const auto first = start(ids[0], GalleryAssetVariant::Display);
    const auto second = start(ids[1], GalleryAssetVariant::Display);
    ASSERT_TRUE(processEventsUntil([&] { return fake_.waitingAnswers() == 2; }));
    // Slides one step away count as nearby: from -1 slide 0 is one step off and stays, while slide
    // 1 is two steps off and goes.
    display().cancelDistantFetches(-1);
    EXPECT_FALSE(first->done);
    EXPECT_TRUE(second->done);
    // The slide after the largest int, or before the smallest, does not fit an int. The two
    // extreme positions check that the distance is worked out without relying on such a neighbour.
    display().cancelDistantFetches(std::numeric_limits<int>::max());
    EXPECT_TRUE(first->done);
    display().cancelDistantFetches(std::numeric_limits<int>::min());
    EXPECT_EQ(display().assetFetcher().runningFetches(), 0);
}

TEST_F(DisplayFetches, withoutAnIncomingSessionNothingIsFetched) {
    // The id has the right form, so it is the lack of a session that ends this fetch and not the
    // check of the id.
    EXPECT_EQ(fetch(QString(32, QLatin1Char('a')), GalleryAssetVariant::Display), std::nullopt);
    display().cancelDistantFetches(0);
    EXPECT_EQ(display().counters(), SessionTrafficCounters{});
    EXPECT_TRUE(fake_.requests.isEmpty());
}

} // namespace
