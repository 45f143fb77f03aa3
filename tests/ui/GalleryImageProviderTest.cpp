#include "ui/gallery/GalleryImageProvider.h"

#include "core/async/Completion.h"
#include "core/navigator/AppNavigator.h"
#include "core/navigator/AppNavigatorProvider.h"
#include "core/platform/DeviceType.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "gallery/fixtures/FakeSessionSource.h"
#include "gallery/fixtures/LibraryWorld.h"
#include "gallery/fixtures/SessionWorld.h"
#include "gallery/fixtures/TestImages.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/media/GalleryItemAccess.h"
#include "gallery/media/GalleryItemBytes.h"
#include "gallery/media/GalleryRenditions.h"
#include "gallery/media/NoPhotoLibrary.h"
#include "gallery/media/RecentlyFoundAssets.h"
#include "gallery/media/ThumbnailCache.h"
#include "gallery/session/GallerySessionProvider.h"
#include "gallery/session/SessionIdentifiers.h"
#include "support/EventLoopWait.h"
#include "support/FakeClock.h"
#include "support/FakePreferenceStore.h"
#include "support/FakeUiLanguage.h"
#include "support/WaitFor.h"
#include "ui/kit/KitProviders.h"
#include "ui/root/QmlThemeSingleton.h"
#include "ui/root/RootApp.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextureFactory>
#include <QQuickView>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <deque>

namespace {

struct Answer {
    bool finished = false;
    QImage image;
    QString error;
};

// The id the engine passes on for a URL: what follows "image://gallery/".
QString providerId(const QString& url) {
    return QUrl(url).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
}

// One request as the engine makes it; the response is the engine's to delete.
class Asked {
public:
    // An omitted size is an invalid QSize, which stands for a request without one.
    Asked(GalleryImageProvider& provider, const QString& url, QSize size = {}) {
        response_.reset(provider.requestImageResponse(providerId(url), size));
        // Counted, not merely noted, so that a test can catch a response that finishes twice.
        QObject::connect(response_.get(), &QQuickImageResponse::finished, [this] { finishes_++; });
    }

    bool finished() const { return finishes_ > 0; }
    int finishes() const { return finishes_; }
    QQuickImageResponse& response() { return *response_; }

    // Runs the event loop until the response has finished, or goes straight on if it already has.
    // The caller owns the factory that textureFactory hands out, hence the unique_ptr; without a
    // factory the image stays null.
    Answer answer() {
        EXPECT_TRUE(processEventsUntil([this] { return finished(); }));
        Answer answer{finished(), {}, response_->errorString()};
        if (const std::unique_ptr<QQuickTextureFactory> texture{response_->textureFactory()})
            answer.image = texture->image();
        return answer;
    }

private:
    std::unique_ptr<QQuickImageResponse> response_;
    int finishes_ = 0;
};

// The key is encoded as a whole, so that a slash in it becomes %2F and does not split the path
// into more parts.
QString itemUrl(const QString& kind, const GalleryItem& item) {
    return QStringLiteral("image://gallery/") + kind + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(item.key()));
}

// The parts go in unencoded, so that a test can pass an id that is malformed or already encoded.
QString sessionUrl(const QString& sessionId, const QString& variant, const QString& assetId) {
    return QStringLiteral("image://gallery/session/%1/%2/%3").arg(sessionId, variant, assetId);
}

// JPEG does not keep colours exactly, so the bounds leave room around pure red (255, 0, 0) and
// pure blue; the two tests cannot both hold for one pixel.
bool isRed(QRgb pixel) {
    return qRed(pixel) > 200 && qBlue(pixel) < 60;
}
bool isBlue(QRgb pixel) {
    return qBlue(pixel) > 200 && qRed(pixel) < 60;
}

// Thumbnails held until the test lets them go, for the cases that watch a make while it runs.
class HeldThumbnails : public ThumbnailSource {
public:
    QCoro::Task<std::optional<QByteArray>> itemThumbnailBytes(GalleryItem item, int edge) override {
        // Recorded before the wait, so that the list shows which thumbnails were asked for, as in
        // photo.jpg@256, even while none has been answered.
        requests.append(item.displayName + QLatin1Char('@') + QString::number(edge));
        // Held both here and in the queue: once releaseAll has let go of its share, this one keeps
        // the completion alive while the coroutine resumes.
        const auto release = std::make_shared<Completion>();
        held.push_back(release);
        co_await release->wait();
        // The picture is twice as wide as high, so its size shows the edge that was asked: 256
        // gives 256 × 128.
        co_return testimages::encode(testimages::halves(edge, edge / 2));
    }

    void releaseAll() {
        // The queue is emptied before the first completion, so that a request made by resumed code
        // joins a new queue and stays held until the next call.
        for (const std::shared_ptr<Completion>& release : std::exchange(held, {}))
            release->complete();
    }

    QStringList requests;
    std::deque<std::shared_ptr<Completion>> held;
};

// The library's pictures as the program makes them: files of a private folder, the real thumbnail
// cache over the real item bytes, renditions by the program's own encoder (the fake host makes none).
class LibraryPictures : public ::testing::Test {
protected:
    LibraryPictures() {
        library_ = world_.loadedNotifier();
        const auto access = std::make_shared<GalleryItemAccess>(
            GalleryItemAccess::Dependencies{world_.bookmarks, std::make_shared<NoPhotoLibrary>(),
                                            std::make_shared<RecentlyFoundAssets>(world_.clock)});
        pictures_ = std::make_shared<GalleryItemBytes>(GalleryItemBytes::Dependencies{
            access,
            std::make_shared<GalleryRenditions>(std::make_shared<HostChannelClient>(world_.host.client())),
            std::make_shared<NoPhotoLibrary>()});
    }

    // Writes the file but does not put the item into the library. Until it is selected or recorded
    // in a recent album, its URL ends with an error.
    GalleryItem fileItem(const QString& name, const QByteArray& bytes) {
        GalleryItem item;
        item.displayName = name;
        item.path = testimages::writeFile(world_.folder.path(), name, bytes);
        item.size = bytes.size();
        return item;
    }

    void select(const QList<GalleryItem>& items) { library_->setWorkingSelection(items); }
    // The working selection of one photo of 64 × 32, its halves two colours.
    GalleryItem selectOnePhoto() {
        const GalleryItem photo =
            fileItem(QStringLiteral("photo.jpg"), testimages::encode(testimages::halves(64, 32)));
        select({photo});
        return photo;
    }

    // Thumbnails that the tests hand out when they choose.
    const std::shared_ptr<HeldThumbnails> held_ = std::make_shared<HeldThumbnails>();

    // Without an argument the thumbnails are made from the real item bytes, which also serve as
    // the pictures in both cases. The session source is left empty, so a session URL ends with an
    // error here.
    GalleryImageMaker::Dependencies dependencies(std::shared_ptr<ThumbnailSource> thumbnails = {}) {
        return {.library = Lazy<GalleryLibraryNotifier>::of(library_),
                .thumbnails =
                    std::make_shared<ThumbnailCache>(thumbnails ? std::move(thumbnails) : pictures_),
                .pictures = pictures_,
                .sessions = {}};
    }

    LibraryWorld world_;
    std::shared_ptr<GalleryLibraryNotifier> library_;
    std::shared_ptr<GalleryItemBytes> pictures_;
};

TEST_F(LibraryPictures, aThumbnailAndAnUprightPreviewAreMadeAtTheAskedSize) {
    const GalleryItem wide =
        fileItem(QStringLiteral("wide.jpg"), testimages::encode(testimages::halves(800, 400)));
    // Stored lying on its side: turned a quarter clockwise, the left (red) half is on top.
    const GalleryItem turned =
        fileItem(QStringLiteral("turned.jpg"),
                 testimages::withExifOrientation(testimages::encode(testimages::halves(1600, 800)), 6));
    select({wide, turned});
    GalleryImageProvider gallery(dependencies());

    const Answer thumbnail = Asked(gallery, itemUrl("thumbnail", wide), QSize(200, 200)).answer();
    ASSERT_FALSE(thumbnail.image.isNull()) << thumbnail.error.toStdString();
    // 800 × 400 fitted into 200 × 200 keeps its shape: the width takes the full 200 and the height
    // is 400 × 200 / 800 = 100.
    EXPECT_EQ(thumbnail.image.size(), QSize(200, 100));
    EXPECT_TRUE(isRed(thumbnail.image.pixel(20, 50)));
    EXPECT_TRUE(isBlue(thumbnail.image.pixel(180, 50)));

    const Answer preview = Asked(gallery, itemUrl("preview", turned), QSize(500, 500)).answer();
    ASSERT_FALSE(preview.image.isNull()) << preview.error.toStdString();
    // Upright the photo is 800 × 1600, so the height takes the 500 and the width is 800 × 500 /
    // 1600 = 250. Without the turn it would be 500 × 250.
    EXPECT_EQ(preview.image.size(), QSize(250, 500));
    EXPECT_TRUE(isRed(preview.image.pixel(125, 40)));
    EXPECT_TRUE(isBlue(preview.image.pixel(125, 460)));
    EXPECT_EQ(gallery.maker().runningMakes(), 0);
}

TEST_F(LibraryPictures, anItemKeptOnlyInARecentAlbumIsFoundToo) {
    const GalleryItem shown =
        fileItem(QStringLiteral("shown.jpg"), testimages::encode(testimages::halves(300, 150)));
    test::waitFor(library_->recordRecentAlbum({shown}, QStringLiteral("Den"), DeviceType::Mac, std::nullopt));
    // With nothing selected, the recent album recorded above is the one place left where the item
    // can be found.
    select({});
    GalleryImageProvider gallery(dependencies());
    const Answer thumbnail = Asked(gallery, itemUrl("thumbnail", shown)).answer();
    ASSERT_FALSE(thumbnail.image.isNull()) << thumbnail.error.toStdString();
    // No size was asked, and the thumbnail comes at an edge of 256: 300 × 150 becomes 256 wide and
    // 150 × 256 / 300 = 128 high.
    EXPECT_EQ(thumbnail.image.size(), QSize(256, 128));
}

TEST_F(LibraryPictures, whatNamesNoItemOrCannotBeDecodedEndsWithAnError) {
    const GalleryItem broken = fileItem(QStringLiteral("broken.jpg"), QByteArray("not a picture at all"));
    // A readable picture that is left out of the selection, so the error comes from the library
    // not holding it and not from the file.
    const GalleryItem outside =
        fileItem(QStringLiteral("outside.jpg"), testimages::encode(testimages::halves(64, 32)));
    select({broken});
    GalleryImageProvider gallery(dependencies());
    const QString outsidePath = QString::fromLatin1(QUrl::toPercentEncoding(*outside.path));
    struct Case {
        const char* what;
        QString url;
    };
    const Case cases[] = {
        {"an item the library does not hold", itemUrl("thumbnail", outside)},
        {"a path in place of a key", QStringLiteral("image://gallery/preview/") + outsidePath},
        {"a file that does not decode", itemUrl("thumbnail", broken)},
        {"its preview", itemUrl("preview", broken)},
        {"a kind of no known form", QStringLiteral("image://gallery/file/") + outsidePath},
        {"a key with parts after it", itemUrl("thumbnail", broken) + QStringLiteral("/more")},
        {"no session", sessionUrl(newSessionId(), "display", newOpaqueId())},
    };
    for (const Case& asked : cases) {
        const Answer answer = Asked(gallery, asked.url, QSize(128, 128)).answer();
        EXPECT_TRUE(answer.image.isNull()) << asked.what;
        EXPECT_FALSE(answer.error.isEmpty()) << asked.what;
    }
}

TEST_F(LibraryPictures, equalRequestsShareOneMakeAndADifferentSizeIsAnother) {
    const GalleryItem photo = selectOnePhoto();
    GalleryImageProvider gallery(dependencies(held_));

    Asked first(gallery, itemUrl("thumbnail", photo), QSize(256, 256));
    Asked second(gallery, itemUrl("thumbnail", photo), QSize(256, 256));
    Asked smaller(gallery, itemUrl("thumbnail", photo), QSize(128, 128));
    // Three requests, two makes: the pair at 256 shares one, the one at 128 has its own. Both
    // makes are held, so neither can be done before the count is read.
    ASSERT_TRUE(processEventsUntil([&] { return held_->held.size() == 2; }));
    EXPECT_EQ(gallery.maker().runningMakes(), 2);
    held_->releaseAll();

    const Answer one = first.answer();
    const Answer two = second.answer();
    EXPECT_EQ(one.image.size(), QSize(256, 128));
    EXPECT_EQ(two.image, one.image);
    EXPECT_EQ(smaller.answer().image.size(), QSize(128, 64));
    EXPECT_EQ(held_->requests, (QStringList{"photo.jpg@256", "photo.jpg@128"}));
    EXPECT_EQ(gallery.maker().runningMakes(), 0);
}

TEST_F(LibraryPictures, aCancelledRequestEndsAtOnceAndItsMakeStopsWhenNobodyWaits) {
    const GalleryItem photo = selectOnePhoto();
    GalleryImageProvider gallery(dependencies(held_));

    Asked kept(gallery, itemUrl("thumbnail", photo), QSize(256, 256));
    Asked scrolledAway(gallery, itemUrl("thumbnail", photo), QSize(256, 256));
    // Same photo at another size, so its make has this one waiter, unlike the make that the two
    // requests above share.
    Asked alone(gallery, itemUrl("thumbnail", photo), QSize(128, 128));
    ASSERT_TRUE(processEventsUntil([&] { return held_->held.size() == 2; }));

    scrolledAway.response().cancel();
    alone.response().cancel();
    ASSERT_TRUE(processEventsUntil([&] { return scrolledAway.finished() && alone.finished(); }));
    // Its make lost one of two waiters and goes on; the other make lost its only one and drops out
    // of the running count, from 2 to 1.
    EXPECT_FALSE(kept.finished());
    ASSERT_TRUE(processEventsUntil([&] { return gallery.maker().runningMakes() == 1; }));
    // The given-up make still awaits its thumbnail.
    EXPECT_EQ(gallery.maker().unfinishedMakes(), 2);

    // Lets both makes resume, the given-up one too: it can end only after its thumbnail has come,
    // and the last check waits for that.
    held_->releaseAll();
    EXPECT_EQ(kept.answer().image.size(), QSize(256, 128));
    // The shared make did deliver a picture, yet the response that was cancelled does not take it
    // up.
    EXPECT_TRUE(scrolledAway.answer().image.isNull());
    EXPECT_TRUE(alone.answer().image.isNull());
    // Each response ends once, however its make ends.
    EXPECT_EQ(alone.finishes(), 1);
    EXPECT_EQ(gallery.maker().runningMakes(), 0);
    EXPECT_TRUE(processEventsUntil([&] { return gallery.maker().unfinishedMakes() == 0; }));
}

TEST_F(LibraryPictures, aResponseDeletedBeforeItsPictureCameIsLeftAlone) {
    const GalleryItem photo = selectOnePhoto();
    auto gallery = std::make_unique<GalleryImageProvider>(dependencies(held_));
    {
        Asked gone(*gallery, itemUrl("thumbnail", photo), QSize(256, 256));
        ASSERT_TRUE(processEventsUntil([&] { return held_->held.size() == 1; }));
    }
    // The engine goes too, before the picture comes: the response it left still ends, once.
    Asked orphan(*gallery, itemUrl("thumbnail", photo), QSize(200, 200));
    // The queue still holds the first completion, since only releaseAll empties it, so the second
    // request makes two.
    ASSERT_TRUE(processEventsUntil([&] { return held_->held.size() == 2; }));
    gallery.reset();
    // Both makes resume now, after the provider and the first response are gone.
    held_->releaseAll();
    EXPECT_TRUE(orphan.answer().image.isNull());
    EXPECT_EQ(orphan.finishes(), 1);
}

// The engine's image thread as the engine ends it: the engine cancels the responses still under way on
// the thread's last turn, and deletes a response once it has finished (here, as the thread ends).
TEST_F(LibraryPictures, aResponseCancelledOnTheEnginesLastTurnIsStillLetGo) {
    const GalleryItem photo = selectOnePhoto();
    GalleryImageProvider gallery(dependencies(held_));
    // Held as a bare pointer and not in Asked, because deleteLater on the other thread is what
    // deletes it.
    QQuickImageResponse* response =
        gallery.requestImageResponse(providerId(itemUrl("thumbnail", photo)), QSize(256, 256));
    ASSERT_TRUE(processEventsUntil([&] { return held_->held.size() == 1; }));

    QThread engineThread;
    // An object is moved from the thread it lives in, so this is done here, before the engine
    // thread runs; its queued calls then run over there.
    response->moveToThread(&engineThread);
    QObject::connect(response, &QQuickImageResponse::finished, response, &QObject::deleteLater);
    const QPointer<QQuickImageResponse> left(response);
    // Both posted before the thread runs, so that they come in one turn: the cancel, then the loop's end.
    QMetaObject::invokeMethod(
        response, [response] { response->cancel(); }, Qt::QueuedConnection);
    auto* lastTurn = new QObject;
    lastTurn->moveToThread(&engineThread);
    // Direct, because the QThread object lives in the test's thread: a queued quit would wait for
    // this thread's event loop, which stands still in wait() below.
    QObject::connect(lastTurn, &QObject::destroyed, &engineThread, &QThread::quit, Qt::DirectConnection);
    lastTurn->deleteLater();
    engineThread.start();
    // wait() does not run the test's event loop, so the response has to finish and be deleted
    // without a turn of it.
    ASSERT_TRUE(engineThread.wait(QDeadlineTimer(10000)));
    EXPECT_TRUE(left.isNull());

    held_->releaseAll();
    EXPECT_TRUE(processEventsUntil([&] { return gallery.maker().unfinishedMakes() == 0; }));
}

// The thumbnail view over the real provider: asynchronous, decoded at its edge times the pixel ratio, a
// broken-image box for a photo that cannot be had.
class GalleryItemImageView : public LibraryPictures {
protected:
    GalleryItemImageView() {
        QmlThemeSingleton::setInstance(&root_.theme());
        // The engine takes ownership of the provider. It shares the fixture's library, so a
        // selection made later in a test still reaches it.
        window_.engine()->addImageProvider(GalleryImageProvider::name,
                                           new GalleryImageProvider(dependencies()));
        window_.resize(400, 200);
        QQmlComponent component(window_.engine());
        // Beside the module's views, as one of them.
        component.setData("import QtQuick\nimport Vistrela\nRow {\n"
                          "GalleryItemImage { objectName: \"shown\"; edge: 100 }\n"
                          "GalleryItemImage { objectName: \"missing\"; edge: 100 }\n}\n",
                          QUrl(QStringLiteral("qrc:/Vistrela/GalleryItemImageRow.qml")));
        // create() returns null when the QML does not load. That is reported here, and the test
        // stops at its own check of row_ before using it.
        row_.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!row_)
            ADD_FAILURE() << component.errorString().toStdString();
        else
            row_->setParentItem(window_.contentItem());
        window_.show();
    }

    QQuickItem* view(const char* name) { return row_->findChild<QQuickItem*>(QString::fromLatin1(name)); }
    // Looks among the direct visual children by class name, since QQuickImage, the class behind
    // Image, is not in Qt's public headers.
    static QQuickItem* pictureOf(QQuickItem* view) {
        for (QQuickItem* child : view->childItems()) {
            if (child->inherits("QQuickImage"))
                return child;
        }
        return nullptr;
    }

    std::shared_ptr<FakePreferenceStore> preferences_ = std::make_shared<FakePreferenceStore>();
    ProviderContainer container_{
        {overrideProvider(persistenceProvider, std::make_shared<PersistenceService>(
                                                   preferences_, std::make_shared<FakeUiLanguage>()))}};
    RootApp root_{{container_.read(settingsProvider), std::nullopt, container_.read(appNavigatorProvider),
                   container_.read(pageNavigatorProvider), container_.read(dialogHostProvider),
                   container_.read(snackBarsProvider), nullptr, nullptr}};
    QQuickView window_;
    // Declared after the window, so that it is destroyed before the window and the engine that
    // made it.
    std::unique_ptr<QQuickItem> row_;
};

TEST_F(GalleryItemImageView, aThumbnailLoadsAsynchronouslyAtItsDecodeSizeAndAMissingOneShowsTheBrokenBox) {
    const GalleryItem photo =
        fileItem(QStringLiteral("photo.jpg"), testimages::encode(testimages::halves(800, 400)));
    select({photo});
    ASSERT_NE(row_, nullptr);
    QQuickItem* shown = view("shown");
    QQuickItem* missing = view("missing");
    ASSERT_TRUE(shown && missing);
    // Giving a key is what starts the load, so the photo had to be in the library first.
    shown->setProperty("itemKey", photo.key());
    missing->setProperty("itemKey", QStringLiteral("asset:not-in-the-library"));

    QQuickItem* picture = pictureOf(shown);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->property("asynchronous").toBool());
    // 100 times the pixel ratio, rounded up and kept between 128 and 512: a ratio of 1 gives 128,
    // 2 gives 200, and 6 gives 512 instead of 600.
    const int decodeSize =
        std::clamp(static_cast<int>(std::ceil(100 * window_.devicePixelRatio())), 128, 512);
    EXPECT_EQ(shown->property("decodeSize").toInt(), decodeSize);
    EXPECT_EQ(picture->property("sourceSize").toSize(), QSize(decodeSize, decodeSize));
    // Status 1 is Image.Ready.
    ASSERT_TRUE(processEventsUntil([&] { return picture->property("status").toInt() == 1; }));
    EXPECT_EQ(picture->property("implicitWidth").toInt(), decodeSize);
    EXPECT_FALSE(shown->property("failed").toBool());

    ASSERT_TRUE(processEventsUntil([&] { return missing->property("failed").toBool(); }));
    const QList<QQuickItem*> children = missing->childItems();
    const bool brokenShown = std::any_of(children.begin(), children.end(), [](QQuickItem* child) {
        // A type defined in QML gets a generated suffix on its class name, so only the beginning
        // is compared.
        return QString::fromLatin1(child->metaObject()->className()).startsWith("BrokenImageBox") &&
               child->isVisible();
    });
    EXPECT_TRUE(brokenShown);
}

// The display's side: the pictures of a session between two installations over loopback TLS.
class SessionPictures : public ::testing::Test {
protected:
    SessionPictures() {
        const OutgoingGallerySession outgoing = world_.startOutgoing(
            {world_.fileItem(QStringLiteral("one.jpg"), testimages::encode(testimages::halves(2400, 1600)))});
        session_ = world_.startIncoming(outgoing);
        assetId_ = outgoing.assets[0].first;
        // The manifest as the display fetched it.
        session_.items = {SessionItemRef{assetId_}};
        GallerySessionController& display = world_.display.controller();
        // The provider goes by the controller's incoming session, so the item list has to be
        // published and not only set in the local copy.
        display.publishState(display.state().withIncoming(session_));
    }

    // Only the session source is filled in, and it is read from the display's own container, so
    // that the maker sees the state published above.
    GalleryImageMaker::Dependencies dependencies() {
        return {.library = {},
                .thumbnails = {},
                .pictures = {},
                .sessions = Lazy<GallerySessionController>::of(
                    world_.display.installation->container().read(gallerySessionProvider))};
    }

    SessionWorld world_;
    IncomingGallerySession session_;
    QString assetId_;
};

TEST_F(SessionPictures, theSessionsPicturesAreFetchedAndDecodedAtTheAskedSize) {
    GalleryImageProvider gallery(dependencies());

    const Answer display =
        Asked(gallery, sessionUrl(session_.sessionId, "display", assetId_), QSize(640, 640)).answer();
    ASSERT_FALSE(display.image.isNull()) << display.error.toStdString();
    // The photo is 2400 × 1600. At 640 wide, two thirds is 426.67, expected here as 426; the
    // thumbnail below has no size asked, so its edge is 256, and 170.67 comes to 171.
    EXPECT_EQ(display.image.size(), QSize(640, 426));
    EXPECT_TRUE(isRed(display.image.pixel(40, 200)));
    EXPECT_TRUE(isBlue(display.image.pixel(600, 200)));

    const Answer thumbnail = Asked(gallery, sessionUrl(session_.sessionId, "thumbnail", assetId_)).answer();
    ASSERT_FALSE(thumbnail.image.isNull()) << thumbnail.error.toStdString();
    EXPECT_EQ(thumbnail.image.size(), QSize(256, 171));
    // One request to the source for each variant: the thumbnail is not cut from the display
    // picture already fetched.
    EXPECT_EQ(world_.source.networkLog().filter(QStringLiteral("[Gallery] SEND ")).size(), 2);
}

TEST_F(SessionPictures, onlyTheCurrentSessionsAssetsAreAskedFor) {
    GalleryImageProvider gallery(dependencies());
    struct Case {
        const char* what;
        QString url;
    };
    // The cases with something after the id start with an id that the session does hold, so
    // comparing only its beginning would let them through.
    const Case cases[] = {
        {"another session", sessionUrl(newSessionId(), "display", assetId_)},
        {"an asset the session does not hold", sessionUrl(session_.sessionId, "display", newOpaqueId())},
        {"an id of another form", sessionUrl(session_.sessionId, "display", assetId_.toUpper())},
        {"a path for an id", sessionUrl(session_.sessionId, "display", QStringLiteral("..%2F..%2Fkey.pem"))},
        {"a line feed after the id",
         sessionUrl(session_.sessionId, "display", assetId_ + QStringLiteral("\n"))},
        {"a line break after the id",
         sessionUrl(session_.sessionId, "display", assetId_ + QStringLiteral("\r\n"))},
        {"a space after the id", sessionUrl(session_.sessionId, "display", assetId_ + QStringLiteral(" "))},
        {"a NUL after the id", sessionUrl(session_.sessionId, "display", assetId_ + QChar(u'\0'))},
        {"no such variant", sessionUrl(session_.sessionId, "original", assetId_)},
    };
    for (const Case& asked : cases) {
        const Answer answer = Asked(gallery, asked.url, QSize(128, 128)).answer();
        EXPECT_TRUE(answer.image.isNull()) << asked.what;
        EXPECT_FALSE(answer.error.isEmpty()) << asked.what;
    }
    // Nothing went out, so these were refused on the display's side and not by the source.
    EXPECT_TRUE(world_.source.networkLog().filter(QStringLiteral("[Gallery] SEND ")).isEmpty());
}

// A source that holds its answers, to watch a view's download while it runs.
class HeldSessionPictures : public ::testing::Test {
protected:
    HeldSessionPictures() {
        IncomingGallerySession session;
        session.sessionId = newSessionId();
        session.token = newSessionToken();
        // The fake is the session's source, so the display's downloads go to it and its answers
        // can be held.
        session.source = fake_.device();
        session.itemCount = 1;
        assetId_ = newOpaqueId();
        session.items = {SessionItemRef{assetId_}};
        sessionId_ = session.sessionId;
        display().publishState(display().state().withIncoming(session));
    }

    GallerySessionController& display() { return world_.display.controller(); }

    GalleryImageMaker::Dependencies dependencies() {
        return {.library = {},
                .thumbnails = {},
                .pictures = {},
                .sessions = Lazy<GallerySessionController>::of(
                    world_.display.installation->container().read(gallerySessionProvider))};
    }

    SessionWorld world_;
    FakeSessionSource fake_{std::make_shared<FakeClock>()};
    QString sessionId_;
    QString assetId_;
};

TEST_F(HeldSessionPictures, aPictureThatEveryViewGaveUpStopsDownloading) {
    GalleryImageProvider gallery(dependencies());
    fake_.holding = true;
    Asked shown(gallery, sessionUrl(sessionId_, "display", assetId_), QSize(640, 640));
    Asked scrolledAway(gallery, sessionUrl(sessionId_, "display", assetId_), QSize(640, 640));
    // Two views of one picture at one size make a single download.
    ASSERT_TRUE(processEventsUntil([&] { return fake_.waitingAnswers() == 1; }));

    scrolledAway.response().cancel();
    ASSERT_TRUE(processEventsUntil([&] { return scrolledAway.finished(); }));
    // The other view still waits, so the download goes on; it ends when that one cancels too.
    EXPECT_EQ(display().assetFetcher().runningFetches(), 1);
    shown.response().cancel();
    ASSERT_TRUE(processEventsUntil([&] { return display().assetFetcher().runningFetches() == 0; }));
    EXPECT_TRUE(shown.finished());

    // The source answers after all: the picture nobody wanted is not kept.
    fake_.release();
    ASSERT_TRUE(processEventsUntil([&] { return fake_.connectionCount() == 0; }));
    EXPECT_EQ(display().assetBytesCache().entryCount(), 0);
}

} // namespace

// A source that answers more than it was asked for: the display takes no picture larger than the edge
// it asked at (the snapped display edge, or the thumbnail's 256), however small the bytes.
TEST_F(HeldSessionPictures, aPictureLargerThanTheEdgeItWasAskedAtTakesTheBrokenImagePath) {
    GalleryImageProvider gallery(dependencies());
    const auto serving = [this](int width, int height) {
        const QByteArray jpeg = testimages::encode(testimages::halves(width, height));
        // The picture is captured by value because the handler runs after serving has returned.
        fake_.answer = [jpeg](const ServerRequest&) {
            return ServerResponse::bytes(200, "image/jpeg", jpeg);
        };
    };
    // The first two rows bracket the display edge for 640: 1280 is taken and 1400 is not. At 1500
    // the same 1400 passes, so the limit follows the size asked. The thumbnail limit stays at 256
    // although only 120 was asked.
    const struct {
        const char* what;
        QSize served;
        const char* variant;
        QSize asked;
        bool taken;
    } cases[] = {
        {"a display picture within the edge its size snaps to", {1280, 640}, "display", {640, 640}, true},
        {"a display picture past that edge", {1400, 700}, "display", {640, 640}, false},
        {"a larger edge asked for", {1400, 700}, "display", {1500, 1500}, true},
        {"a thumbnail of 256", {256, 128}, "thumbnail", {120, 120}, true},
        {"a thumbnail past 256", {300, 150}, "thumbnail", {120, 120}, false},
    };
    for (const auto& c : cases) {
        serving(c.served.width(), c.served.height());
        // Each case its own picture, so that none comes from the memory of the one before.
        IncomingGallerySession session = *display().state().incoming;
        const QString assetId = newOpaqueId();
        session.items = {SessionItemRef{assetId}};
        display().publishState(display().state().withIncoming(session));
        const Answer answer = Asked(gallery, sessionUrl(sessionId_, c.variant, assetId), c.asked).answer();
        EXPECT_EQ(!answer.image.isNull(), c.taken) << c.what << ": " << answer.error.toStdString();
        if (c.taken) {
            // A picture that is taken may be larger than the view asked, and is then decoded down:
            // 1280 × 640 for a view of 640 comes out no wider than 640.
            EXPECT_LE(std::max(answer.image.width(), answer.image.height()),
                      std::max(c.asked.width(), c.asked.height()))
                << c.what;
        }
    }
}
