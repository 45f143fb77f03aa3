#include "core/channel/ChannelReply.h"
#include "gallery/media/BookmarkAccess.h"
#include "gallery/media/GalleryItemAccess.h"
#include "gallery/media/GalleryRenditions.h"
#include "gallery/media/NoPhotoLibrary.h"
#include "gallery/media/RecentlyFoundAssets.h"
#include "gallery/rendition/AssetBytesCache.h"
#include "gallery/rendition/RenditionDiskCache.h"
#include "gallery/rendition/RenditionSessionScope.h"
#include "gallery/rendition/SessionRenditions.h"

#include "gallery/fixtures/FakeGalleryHost.h"
#include "gallery/fixtures/TestImages.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// No session: nothing is read from or kept on disk, nothing kept in memory.
class SessionlessScope : public RenditionSessionScope {
public:
    QString memoryScope() const override { return QStringLiteral("library-preview"); }
    bool holdsOutgoingSession() const override { return false; }
    bool holdsAnySession() const override { return false; }
};

// What makes a source's renditions in an installation, down to the host's channel, which goes with it.
struct EndingInstallation {
    explicit EndingInstallation(const QString& cacheRoot)
        : disk(RenditionDiskCache::Dependencies{clock.get()}, cacheRoot) {
        host.resolveBookmarksAsPaths();
    }

    FakeGalleryHost host;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<NoPhotoLibrary> library = std::make_shared<NoPhotoLibrary>();
    GalleryItemAccess access{GalleryItemAccess::Dependencies{std::make_shared<BookmarkAccess>(host.client()),
                                                             library,
                                                             std::make_shared<RecentlyFoundAssets>(clock)}};
    GalleryRenditions makers{std::make_shared<HostChannelClient>(host.client())};
    AssetBytesCache memory;
    RenditionDiskCache disk;
    SessionlessScope scope;
    SessionRenditions renditions{
        SessionRenditions::Dependencies{&memory, &disk, &makers, &access, library.get(), &scope}};
};

struct LateRendition {
    std::optional<std::optional<QByteArray>> result;
};

QCoro::Task<> runLateRendition(SessionRenditions& renditions, GalleryItem item,
                               std::shared_ptr<LateRendition> request) {
    QCoro::Task<std::optional<QByteArray>> asking =
        renditions.renditionFor(std::move(item), GalleryAssetVariant::Thumbnail, 256);
    request->result.emplace(co_await std::move(asking));
}

GalleryItem bookmarkedPhoto(const QString& path) {
    GalleryItem item;
    item.kind = GalleryItemKind::DesktopFile;
    item.path = path;
    item.bookmarkData = path;
    return item;
}

class RenditionAfterTheEnd : public ::testing::Test {
protected:
    std::shared_ptr<LateRendition> start(const GalleryItem& item) {
        auto request = std::make_shared<LateRendition>();
        runLateRendition(installation->renditions, item, request);
        return request;
    }
    static bool finished(const std::shared_ptr<LateRendition>& request) {
        return processEventsUntil([&] { return request->result.has_value(); });
    }

    QTemporaryDir folder;
    QTemporaryDir cacheRoot;
    std::optional<EndingInstallation> installation{std::in_place, cacheRoot.path()};
    LogCapture log;
};

// A host that answers after the installation ended: the rendition ends with none, and neither the
// makers, the item access nor the host's channel, all gone, are touched.
TEST_F(RenditionAfterTheEnd, aHostAnswerAfterTheEndMakesNothingAndTouchesNothingGone) {
    struct Case {
        QString heldMethod;
        ChannelReply lateReply;
    };
    const QString photo = testimages::writeFile(folder.path(), QStringLiteral("photo.jpg"),
                                                testimages::encode(testimages::halves(640, 480)));
    const QVariantMap resolved{{QStringLiteral("path"), photo},
                               {QStringLiteral("bookmarkData"), photo},
                               {QStringLiteral("accessStarted"), true},
                               {QStringLiteral("stale"), false}};
    for (const Case& c :
         {Case{QStringLiteral("resolveSecurityScopedBookmark"), ChannelReply::success(resolved)},
          Case{QStringLiteral("createGalleryRendition"), ChannelReply::error(QStringLiteral("busy"))}}) {
        SCOPED_TRACE(c.heldMethod.toStdString());
        if (!installation)
            installation.emplace(cacheRoot.path());
        std::vector<MethodChannel::Respond> held;
        installation->host.answer(c.heldMethod, [&held](const QVariantMap&, MethodChannel::Respond respond) {
            held.push_back(std::move(respond));
        });
        const std::shared_ptr<LateRendition> request = start(bookmarkedPhoto(photo));
        ASSERT_TRUE(processEventsUntil([&] { return !held.empty(); }));

        installation.reset();
        for (MethodChannel::Respond& respond : std::exchange(held, {}))
            respond(c.lateReply);

        ASSERT_TRUE(finished(request));
        EXPECT_EQ(*request->result, std::nullopt);
    }
}

// The program's own encoder is still at work (its source, a pipe, not yet written) when the installation
// ends: the rendition is made all the same, and the access's stop reaches a channel that has gone,
// which answers as a host that does not know the method.
TEST_F(RenditionAfterTheEnd, aFallbackRenditionUnderWayAtTheEndFinishes) {
    const QString pipe = folder.filePath(QStringLiteral("photo.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const std::shared_ptr<LateRendition> request = start(bookmarkedPhoto(pipe));

    // The encoder's worker waits in its open of the pipe once a writer can open it.
    int writer = -1;
    ASSERT_TRUE(processEventsUntil([&] {
        writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        return writer >= 0;
    }));
    ASSERT_EQ(::fcntl(writer, F_SETFL, 0), 0);
    EXPECT_EQ(installation->makers.fallbackRunningCount(), 1);

    installation.reset();
    const QByteArray picture = testimages::encode(testimages::halves(640, 480));
    ASSERT_EQ(::write(writer, picture.constData(), static_cast<size_t>(picture.size())), picture.size());
    ::close(writer);

    ASSERT_TRUE(finished(request));
    ASSERT_TRUE(request->result->has_value());
    EXPECT_EQ(testimages::sizeOf(**request->result), QSize(256, 192));
    EXPECT_EQ(
        log.count(QStringLiteral("GalleryLibrary"), QStringLiteral("Could not end the access to a photo")),
        1);
}

} // namespace
