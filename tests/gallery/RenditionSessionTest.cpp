/*
 * Runs SessionRenditions through its whole chain of memory, disk, host and the program's own
 * fallback encoder, with a fake host that answers only when a test lets it. Requests are
 * coroutines set off without being awaited, and each writes its sources and result into a shared
 * record that the test polls while events are processed. A fake scope says which sessions exist
 * and thereby what may be kept, and where. The last test leaves the session out and checks how
 * many fallback encodings GalleryRenditions runs and queues at once.
 */
#include "gallery/media/BookmarkAccess.h"
#include "gallery/media/GalleryItemAccess.h"
#include "gallery/media/GalleryRenditions.h"
#include "gallery/media/NoPhotoLibrary.h"
#include "gallery/rendition/AssetBytesCache.h"
#include "gallery/rendition/RenditionDiskCache.h"
#include "gallery/rendition/RenditionSessionScope.h"
#include "gallery/rendition/SessionRenditions.h"

#include "gallery/fixtures/FakeGalleryHost.h"
#include "gallery/fixtures/TestImages.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The sessions as a test sets them.
class FakeRenditionScope : public RenditionSessionScope {
public:
    QString memoryScope() const override { return scope; }
    bool holdsOutgoingSession() const override { return outgoing; }
    bool holdsAnySession() const override { return any; }

    // Changes all three answers together, as no session of either kind is left. Tests call it
    // while a request is under way, so the scope must be asked again after the make to notice it.
    void endAll() {
        outgoing = false;
        any = false;
        scope = QStringLiteral("library-preview");
    }

    QString scope = QStringLiteral("S1");
    bool outgoing = true;
    bool any = true;
};

// One renditionFor set off and left to run; its sources and result are collected.
struct Request {
    QStringList sources;
    // The outer optional says whether the request has finished, the inner one whether it got any
    // bytes. A finished request without a rendition therefore holds a value that is itself
    // nullopt.
    std::optional<std::optional<QByteArray>> result;
};

// The item is taken by value because the coroutine outlives the call that starts it. The
// renditions are taken by reference and have to outlive every request, which the fixture sees to.
QCoro::Task<> runSessionRequest(SessionRenditions& renditions, GalleryItem item, GalleryAssetVariant variant,
                                int edge, std::shared_ptr<Request> request) {
    QCoro::Task<std::optional<QByteArray>> asking =
        renditions.renditionFor(std::move(item), variant, edge,
                                [request](const QString& source) { request->sources.append(source); });
    request->result.emplace(co_await std::move(asking));
}

// No bookmark is set, so the item stands for a plain path. The fixture scripts the host for
// createGalleryRendition alone.
GalleryItem sessionPhotoFile(const QString& path) {
    GalleryItem item;
    item.kind = GalleryItemKind::DesktopFile;
    item.path = path;
    return item;
}

// Wires a real SessionRenditions to real caches and makers, and fakes just the host, the clock and
// the session scope. Host calls are noted in asked and their replies parked in held, so a test can
// act between the question and the answer.
class SessionRenditionsTest : public ::testing::Test {
protected:
    SessionRenditionsTest() {
        // The host holds its answers until the test lets them go.
        host.answer(QStringLiteral("createGalleryRendition"), [this](const QVariantMap& arguments,
                                                                     auto respond) {
            // Each call is noted as file name, edge and quality, such as "photo.jpg@1920 q85",
            // which lets tests check both what was asked and how often.
            asked.append(QStringLiteral("%1@%2 q%3")
                             .arg(QFileInfo(arguments.value(QStringLiteral("path")).toString()).fileName())
                             .arg(arguments.value(QStringLiteral("maxEdge")).toInt())
                             .arg(arguments.value(QStringLiteral("quality")).toInt()));
            held.push_back(std::move(respond));
        });
    }
    ~SessionRenditionsTest() override {
        // Disk writes still under way finish before the caches go.
        QThreadPool::globalInstance()->waitForDone();
        // Work that ends on the pool may resume on this thread through the event loop, and one
        // resumed step may queue the next, hence several rounds.
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
    }

    std::shared_ptr<Request> start(const GalleryItem& item, GalleryAssetVariant variant, int edge) {
        auto request = std::make_shared<Request>();
        // A QCoro task starts at once and runs until it first has to wait, and dropping the
        // returned task does not cancel it. Requests therefore join in the order in which they are
        // started.
        runSessionRequest(renditions, item, variant, edge, request);
        return request;
    }
    void answerHeld(const ChannelReply& reply) {
        // Waits until the host has really been asked; replying earlier would reach nobody and
        // leave the request hanging.
        ASSERT_TRUE(processEventsUntil([&] { return !held.empty(); }));
        // The list is emptied before the replies go out, because a reply may set off a new host
        // call that appends to held during the loop.
        for (auto& respond : std::exchange(held, {}))
            respond(reply);
    }
    static bool finished(const std::shared_ptr<Request>& request) {
        return processEventsUntil([&] { return request->result.has_value(); });
    }
    // Looks for .jpg names only, so a temporary file of a write under way does not count. A folder
    // that does not exist yet gives an empty list.
    QStringList keptOnDisk() const {
        return QDir(QDir(cacheRoot.path()).filePath(RenditionDiskCache::directoryName))
            .entryList({QStringLiteral("*.jpg")}, QDir::Files);
    }

    QTemporaryDir photos;
    QTemporaryDir cacheRoot;
    FakeGalleryHost host;
    QStringList asked;
    std::vector<MethodChannel::Respond> held;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<NoPhotoLibrary> library = std::make_shared<NoPhotoLibrary>();
    GalleryItemAccess access{GalleryItemAccess::Dependencies{std::make_shared<BookmarkAccess>(host.client()),
                                                             library,
                                                             std::make_shared<RecentlyFoundAssets>(clock)}};
    GalleryRenditions makers{std::make_shared<HostChannelClient>(host.client())};
    AssetBytesCache memory;
    RenditionDiskCache disk{RenditionDiskCache::Dependencies{clock.get()}, cacheRoot.path()};
    FakeRenditionScope scope;
    // Holds plain pointers to the caches, makers, access, library and scope above. It has to stay
    // declared after them, so that it is destroyed before anything it points to.
    SessionRenditions renditions{
        SessionRenditions::Dependencies{&memory, &disk, &makers, &access, library.get(), &scope}};
    QString photo = testimages::writeFile(photos.path(), QStringLiteral("photo.jpg"),
                                          testimages::encode(testimages::halves(3000, 2000)));
};

TEST_F(SessionRenditionsTest, requestsForOneRenditionShareOneMake) {
    const auto first = start(sessionPhotoFile(photo), GalleryAssetVariant::Display, 1920);
    // An edge of 1700 is snapped to 1920, so this is the same rendition as the first and joins its
    // make instead of asking the host again.
    const auto second = start(sessionPhotoFile(photo), GalleryAssetVariant::Display, 1700);
    // Every waiter gets the bytes, not only the first one the make hands them to.
    const auto third = start(sessionPhotoFile(photo), GalleryAssetVariant::Display, 1920);
    answerHeld(ChannelReply::success(QByteArray("made once")));
    ASSERT_TRUE(finished(first) && finished(second) && finished(third));

    EXPECT_EQ(asked, QStringList{QStringLiteral("photo.jpg@1920 q85")});
    for (const auto& request : {first, second, third})
        EXPECT_EQ(*request->result, QByteArray("made once"));
    EXPECT_EQ(first->sources, QStringList{QStringLiteral("generated")});
    EXPECT_EQ(second->sources, QStringList{QStringLiteral("in-flight")});
    EXPECT_EQ(third->sources, QStringList{QStringLiteral("in-flight")});
    EXPECT_EQ(renditions.inFlightCount(), 0);

    // The next request is served from memory.
    const auto fourth = start(sessionPhotoFile(photo), GalleryAssetVariant::Display, 1920);
    ASSERT_TRUE(finished(fourth));
    EXPECT_EQ(fourth->sources, QStringList{QStringLiteral("memory")});
    // The numbers fit one memory hit by the fourth request, three memory misses by the others, no
    // disk hit and one disk miss. The two that joined looked in memory but did not look on disk
    // themselves.
    EXPECT_EQ(renditions.counters(), (RenditionCacheCounters{1, 3, 0, 1}));
    renditions.resetCounters();
    EXPECT_EQ(renditions.counters(), RenditionCacheCounters{});
}

TEST_F(SessionRenditionsTest, theEdgeIsSnappedToTheLadderAndAThumbnailIsAlways256) {
    struct Case {
        GalleryAssetVariant variant;
        int requested;
        int made;
    };
    // 2000 goes up to the next step, 2560, rather than down, so the picture is not smaller than
    // asked. 5000 stops at the top, 3840, and 0 gives 1280. For a thumbnail the requested edge
    // plays no part.
    for (const Case& c :
         {Case{GalleryAssetVariant::Display, 2000, 2560}, Case{GalleryAssetVariant::Display, 0, 1280},
          Case{GalleryAssetVariant::Display, 5000, 3840}, Case{GalleryAssetVariant::Thumbnail, 3840, 256}})
        EXPECT_EQ(SessionRenditions::renditionEdge(c.variant, c.requested), c.made) << c.requested;

    const auto display = start(sessionPhotoFile(photo), GalleryAssetVariant::Display, 2000);
    answerHeld(ChannelReply::success(QByteArray("at 2560")));
    ASSERT_TRUE(finished(display));
    const auto thumbnail = start(sessionPhotoFile(photo), GalleryAssetVariant::Thumbnail, 3840);
    answerHeld(ChannelReply::success(QByteArray("at 256")));
    ASSERT_TRUE(finished(thumbnail));
    EXPECT_EQ(asked,
              (QStringList{QStringLiteral("photo.jpg@2560 q85"), QStringLiteral("photo.jpg@256 q75")}));
    const QString key = sessionPhotoFile(photo).key();
    // The key carries the scope and the snapped edge, not the requested 2000. Requests that snap
    // to the same step thus share an entry, while another session's scope does not find it.
    EXPECT_TRUE(memory.contains(QStringLiteral("S1:") + key + QStringLiteral(":display:2560")));
    EXPECT_TRUE(memory.contains(QStringLiteral("S1:") + key + QStringLiteral(":thumbnail:256")));
}

TEST_F(SessionRenditionsTest, anOutgoingSessionKeepsRenditionsOnDiskForTheNextSessions) {
    const auto made = start(sessionPhotoFile(photo), GalleryAssetVariant::Display, 1920);
    answerHeld(ChannelReply::success(QByteArray("kept")));
    ASSERT_TRUE(finished(made));
    // The requester gets its bytes without waiting for the disk, so the file may appear only after
    // the request has finished.
    ASSERT_TRUE(processEventsUntil([&] { return keptOnDisk().size() == 1; }));

    // Another session: nothing in memory under its scope, the disk file serves it.
    scope.scope = QStringLiteral("S2");
    const auto next = start(sessionPhotoFile(photo), GalleryAssetVariant::Display, 1920);
    ASSERT_TRUE(finished(next));
    EXPECT_EQ(*next->result, QByteArray("kept"));
    EXPECT_EQ(next->sources, QStringList{QStringLiteral("disk")});
    // Still the one call from the first request: the second session was served without the host.
    EXPECT_EQ(asked.size(), 1);

    // Without an outgoing session (a local one only) the disk is neither read nor written.
    scope.outgoing = false;
    scope.scope = QStringLiteral("L1");
    const auto local = start(sessionPhotoFile(photo), GalleryAssetVariant::Display, 1920);
    // That a call is there to be answered shows that the disk was passed over, although it holds
    // this very rendition.
    answerHeld(ChannelReply::success(QByteArray("local")));
    ASSERT_TRUE(finished(local));
    EXPECT_EQ(local->sources, QStringList{QStringLiteral("generated")});
    // Each of the three scopes missed memory once. The disk has one miss from the first request
    // and one hit from the second; the local request adds to neither, as it does not ask the disk.
    EXPECT_EQ(renditions.counters(), (RenditionCacheCounters{0, 3, 1, 1}));
}

TEST_F(SessionRenditionsTest, aRenditionFromDiskTakesOnlyFreeRoomInMemoryWhereAMadeOneTakesAnyRoom) {
    // Room for two renditions of these sizes.
    AssetBytesCache small(AssetBytesCache::entryLimit, 20);
    // A second SessionRenditions with its own small memory, while disk, makers and scope are the
    // fixture's. The fixture's own instance stays unused here.
    SessionRenditions sized{
        SessionRenditions::Dependencies{&small, &disk, &makers, &access, library.get(), &scope}};
    const auto request = [&](const QString& name, int edge) {
        // This local hides the fixture's list of host calls of the same name within the lambda.
        auto asked = std::make_shared<Request>();
        runSessionRequest(sized, sessionPhotoFile(photos.filePath(name)), GalleryAssetVariant::Display, edge,
                          asked);
        return asked;
    };
    const auto memoryKey = [&](const QString& name, int edge) {
        return SessionRenditions::memoryKey(scope.scope, sessionPhotoFile(photos.filePath(name)).key(),
                                            GalleryAssetVariant::Display, edge);
    };
    // The content is no picture because nothing here decodes it: the bytes come from the disk
    // files written below or from the held host reply.
    for (const QString& name : {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")})
        testimages::writeFile(photos.path(), name, "source");
    // An earlier session left three renditions on disk.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        ASSERT_TRUE(test::waitFor(disk.write(QByteArray(9, name[0]),
                                             sessionPhotoFile(photos.filePath(QLatin1String(name))).key(),
                                             GalleryAssetVariant::Display, 1920, 85)));

    // The first two fit; the third finds no room and leaves both in place.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        // Each rendition has 9 bytes against a limit of 20. Two make 18 and fit; a third would
        // make 27, so it is served from disk and not put into memory.
        const auto hit = request(QLatin1String(name), 1920);
        ASSERT_TRUE(finished(hit));
        EXPECT_EQ(hit->sources, QStringList{QStringLiteral("disk")}) << name;
        EXPECT_EQ(*hit->result, QByteArray(9, name[0])) << name;
    }
    EXPECT_TRUE(small.contains(memoryKey(QStringLiteral("a.jpg"), 1920)));
    EXPECT_TRUE(small.contains(memoryKey(QStringLiteral("b.jpg"), 1920)));
    EXPECT_FALSE(small.contains(memoryKey(QStringLiteral("c.jpg"), 1920)));
    const auto again = request(QStringLiteral("c.jpg"), 1920);
    ASSERT_TRUE(finished(again));
    // Served from disk again, since the earlier hit was not kept in memory. Reading through many
    // stored photos in this way does not push out what memory already holds.
    EXPECT_EQ(again->sources, QStringList{QStringLiteral("disk")});

    // A rendition made anew still takes the place of the least recently used one.
    const auto made = request(QStringLiteral("c.jpg"), 2560);
    // An edge of 2560 is a different rendition from the stored 1920, so neither memory nor disk
    // has it and the host is asked.
    answerHeld(ChannelReply::success(QByteArray(9, 'n')));
    ASSERT_TRUE(finished(made));
    EXPECT_EQ(made->sources, QStringList{QStringLiteral("generated")});
    EXPECT_TRUE(small.contains(memoryKey(QStringLiteral("c.jpg"), 2560)));
    // 18 + 9 bytes would exceed 20, so one entry has to go. "a.jpg" went in before "b.jpg" and was
    // not used since, which makes it the one.
    EXPECT_FALSE(small.contains(memoryKey(QStringLiteral("a.jpg"), 1920)));
    EXPECT_TRUE(small.contains(memoryKey(QStringLiteral("b.jpg"), 1920)));
}

TEST_F(SessionRenditionsTest, aSessionEndedWhileTheRenditionIsMadeKeepsNothing) {
    const auto request = start(sessionPhotoFile(photo), GalleryAssetVariant::Display, 1920);
    // The host has to have the question before the session ends, or the end would come before the
    // make and not during it.
    ASSERT_TRUE(processEventsUntil([&] { return !held.empty(); }));
    scope.endAll();
    answerHeld(ChannelReply::success(QByteArray("late")));
    ASSERT_TRUE(finished(request));
    // The one who asked still gets the bytes; the ended session affects only what is kept for
    // later.
    EXPECT_EQ(*request->result, QByteArray("late"));
    EXPECT_EQ(memory.entryCount(), 0);
    // Give a write that should not exist every chance to show.
    test::waitFor(disk.prune());
    EXPECT_TRUE(keptOnDisk().isEmpty());
}

TEST_F(SessionRenditionsTest, aMissingFileIsUnavailableAndAnUndecodableOneFailsWithoutBeingKept) {
    const auto missing = start(sessionPhotoFile(photos.filePath(QStringLiteral("gone.jpg"))),
                               GalleryAssetVariant::Display, 1920);
    // Finishes although no host reply is let go, so a missing file ends the request without
    // waiting for a make.
    ASSERT_TRUE(finished(missing));
    EXPECT_EQ(*missing->result, std::nullopt);
    EXPECT_EQ(missing->sources, QStringList{QStringLiteral("unavailable")});

    // The host refuses it and the program's own encoder cannot decode it: no photo goes out as stored.
    const QString broken =
        testimages::writeFile(photos.path(), QStringLiteral("broken.jpg"), "not a picture");
    const auto undecodable = start(sessionPhotoFile(broken), GalleryAssetVariant::Display, 1920);
    // A refusal by the host is not final: the fallback encoder tries next, and the request fails
    // only once that one cannot decode the file either.
    answerHeld(ChannelReply::error(QStringLiteral("rendition-failed"), QStringLiteral("cannot decode")));
    ASSERT_TRUE(finished(undecodable));
    EXPECT_EQ(*undecodable->result, std::nullopt);
    EXPECT_EQ(undecodable->sources, QStringList{QStringLiteral("failed")});
    EXPECT_EQ(memory.entryCount(), 0);
    test::waitFor(disk.prune());
    EXPECT_TRUE(keptOnDisk().isEmpty());

    // A failure is not remembered: the next request tries again, and the fallback encoder takes over.
    const auto retried = start(sessionPhotoFile(photo), GalleryAssetVariant::Display, 1920);
    answerHeld(ChannelReply::error(QStringLiteral("rendition-failed"), QStringLiteral("busy")));
    ASSERT_TRUE(finished(retried));
    ASSERT_TRUE(retried->result && *retried->result);
    // The 3000 x 2000 source is scaled so that its longer side is 1920: 2000 * 1920 / 3000 = 1280.
    EXPECT_EQ(testimages::sizeOf(**retried->result), QSize(1920, 1280));
    EXPECT_EQ(renditions.inFlightCount(), 0);
}

TEST_F(SessionRenditionsTest, aPhotoLibraryItemWithoutLibraryIsUnavailable) {
    GalleryItem asset;
    asset.kind = GalleryItemKind::MobileLibraryAsset;
    asset.assetId = QStringLiteral("A1");
    const auto request = start(asset, GalleryAssetVariant::Thumbnail, 256);
    // As with the missing file, no host reply is needed: without a photo library there is nothing
    // to make a rendition from.
    ASSERT_TRUE(finished(request));
    EXPECT_EQ(*request->result, std::nullopt);
    EXPECT_EQ(request->sources, QStringList{QStringLiteral("unavailable")});
}

// A named pipe whose reader blocks until the test writes the picture into it: a fallback encoding that
// stays running as long as the test wants.
class BlockedFallbackSource {
public:
    // The pipe exists from here on, but nothing is written. A reader that opens it waits for a
    // writer, which keeps one encoder busy.
    BlockedFallbackSource(const QString& folder, const QString& name)
        : path_(QDir(folder).filePath(name)) {
        // An EXPECT, since GoogleTest's ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_EQ(::mkfifo(path_.toLocal8Bit().constData(), 0600), 0);
    }
    const QString& path() const { return path_; }
    // Blocks until the reader has the picture.
    void release(const QByteArray& picture) const {
        // Opening a pipe for writing waits until a reader has it open, so a call without any
        // reader would hang the test. When the writer goes out of scope it closes the pipe, and
        // the reader sees the end of the picture.
        QFile writer(path_);
        ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
        writer.write(picture);
    }

private:
    QString path_;
};

TEST(RenditionFallbackBound, runsAsManyAtOnceAsTheHostPoolAndTurnsAwayBeyondTheQueue) {
    QTemporaryDir folder;
    FakeGalleryHost host;
    // Refuses at once every time, so each render falls through to the fallback encoder whose
    // limits are tested here.
    host.answer(QStringLiteral("createGalleryRendition"), [](const QVariantMap&, auto respond) {
        respond(ChannelReply::error(QStringLiteral("rendition-failed"),
                                    QStringLiteral("Too many renditions are waiting.")));
    });
    // The 2 is the number of fallback encodings that may run at once, matched by the two blocked
    // sources below.
    GalleryRenditions makers(std::make_shared<HostChannelClient>(host.client()), 2);
    const QByteArray picture = testimages::encode(testimages::halves(300, 200));
    const QString plain = testimages::writeFile(folder.path(), QStringLiteral("plain.jpg"), picture);
    const BlockedFallbackSource first(folder.path(), QStringLiteral("first.jpg"));
    const BlockedFallbackSource second(folder.path(), QStringLiteral("second.jpg"));

    std::vector<std::shared_ptr<std::optional<std::optional<QByteArray>>>> results;
    const auto render = [&](const QString& path) {
        auto result = std::make_shared<std::optional<std::optional<QByteArray>>>();
        results.push_back(result);
        // The coroutine lambda captures nothing and gets all it needs as parameters. Captures
        // would live in the temporary lambda, which is gone after this statement, while parameters
        // are kept in the coroutine's own frame.
        [](GalleryRenditions& renditions, QString source,
           std::shared_ptr<std::optional<std::optional<QByteArray>>> out) -> QCoro::Task<> {
            QCoro::Task<std::optional<QByteArray>> making =
                renditions.renderFile(std::move(source), GalleryAssetVariant::Thumbnail, 256, 75);
            out->emplace(co_await std::move(making));
        }(makers, path, result);
    };
    render(first.path());
    render(second.path());
    // Both places have to be taken before the plain files are added, or one of those could run
    // instead of waiting.
    ASSERT_TRUE(processEventsUntil([&] { return makers.fallbackRunningCount() == 2; }));
    // One more than the queue takes. As both running encodings are blocked, none of the queued
    // ones can move up, and the last render finds no place.
    for (int i = 0; i < GalleryRenditions::fallbackWaitingLimit + 1; ++i)
        render(plain);
    // Waiting for the last result alone is enough, as it is the one turned away; the others cannot
    // finish before the pipes are written.
    ASSERT_TRUE(processEventsUntil([&] { return results.back()->has_value(); }));
    // The two held ones run, the queue is full, and the one beyond it has none at once.
    EXPECT_EQ(makers.fallbackRunningCount(), 2);
    EXPECT_EQ(makers.fallbackWaitingCount(), GalleryRenditions::fallbackWaitingLimit);
    EXPECT_EQ(results.back()->value(), std::nullopt);

    first.release(picture);
    second.release(picture);
    ASSERT_TRUE(processEventsUntil([&] {
        return std::all_of(results.begin(), results.end(),
                           [](const auto& result) { return result->has_value(); });
    }));
    // Leaves out the last result, which was refused and has no picture. The queued ones have to be
    // made once the blocked two are done, so waiting must not lose a request.
    for (std::size_t i = 0; i + 1 < results.size(); ++i) {
        ASSERT_TRUE(results[i]->value()) << i;
        // 300 x 200 at a longest side of 256 gives a height of 200 * 256 / 300 = 170.67, rounded
        // to 171.
        EXPECT_EQ(testimages::sizeOf(*results[i]->value()), QSize(256, 171)) << i;
    }
    EXPECT_EQ(makers.fallbackRunningCount(), 0);
}

} // namespace
