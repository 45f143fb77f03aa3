/*
 * Turns each request into a make, or joins it to one under way with the same key, and ends the
 * waiting deliveries with its outcome. A request is checked against the library or the session
 * first, then fetched, decoded on the thread pool and delivered back on the maker's thread. The
 * table of makes is touched on that thread alone, so it needs no lock; the decoding thread shares
 * only the abandoned flag. A make is owned by its coroutine as well as by the table, so it can end
 * its deliveries after it has left the table or the maker is gone.
 */
#include "ui/gallery/GalleryImageMaker.h"

#include "core/async/EventBoundary.h"
#include "core/text/WholeTextForm.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/media/GalleryItemBytes.h"
#include "gallery/media/GalleryRenditions.h"
#include "gallery/media/ThumbnailCache.h"
#include "gallery/rendition/DisplayEdge.h"
#include "gallery/session/FetchedPictureDecoder.h"
#include "gallery/session/GallerySessionController.h"
#include "ui/gallery/GalleryImageDelivery.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <qcoro/qcorofuture.h>

namespace {

// The form of the ids a source hands out; nothing else is looked up.
bool isSessionAssetId(const QString& assetId) {
    static const WholeTextForm form(QStringLiteral("[a-f0-9]{32}"));
    return form.matches(assetId);
}

// The longest side a picture may have: a session's picture about what it was asked for (its thumbnail
// edge, or the display edge its size snaps to), anything else within the decoder's bounds.
int longestSideFor(const GalleryImageRequest& request) {
    if (request.kind != GalleryImageRequest::Kind::Session)
        return FetchedPictureDecoder::maxSide;
    // A thumbnail's bound ignores the view's size. For other variants the edge falls back to 1920,
    // the same fallback bytesFor fetches with, so the bound matches the picture asked for.
    if (request.variant == GalleryAssetVariant::Thumbnail)
        return FetchedPictureDecoder::longestSideFor(thumbnailEdge);
    return FetchedPictureDecoder::longestSideFor(
        snapDisplayEdge(request.edge(GalleryImageMaker::defaultSessionEdge)));
}

// Decodes on the thread pool, unless the make was given up before its turn came.
QCoro::Task<std::optional<QImage>> decodeOffThread(QByteArray bytes, QSize within, int longestSide,
                                                   std::shared_ptr<std::atomic<bool>> abandoned) {
    QFuture<std::optional<QImage>> decoding = QtConcurrent::run(
        [bytes = std::move(bytes), within, longestSide, abandoned]() -> std::optional<QImage> {
            // Read once, when the pool gets to the job: a decode that has begun runs to its end.
            // The flag is held by shared_ptr, so it outlives the make and the maker.
            if (abandoned->load())
                return std::nullopt;
            return FetchedPictureDecoder::decode(bytes, within, longestSide);
        });
    std::optional<QImage> image = co_await decoding;
    co_return image;
}

} // namespace

GalleryImageMaker::GalleryImageMaker(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

void GalleryImageMaker::request(const GalleryImageRequest& request,
                                std::shared_ptr<GalleryImageDelivery> delivery) {
    // Stays empty for a session picture, which bytesFor fetches by its asset id alone.
    GalleryItem item;
    try {
        if (request.kind == GalleryImageRequest::Kind::Session) {
            if (!isSessionAsset(request.sessionId, request.key)) {
                delivery->fail(QStringLiteral("The picture is not one of the current session"));
                return;
            }
        } else if (const std::optional<GalleryItem> found = findItem(request.key)) {
            item = *found;
        } else {
            delivery->fail(QStringLiteral("No gallery item has this key"));
            return;
        }
    } catch (...) {
        // A view shown where the library or the sessions are not offered, as in some tests.
        delivery->fail(describeCurrentException());
        return;
    }
    const QString makeKey = request.makeKey();
    // Posted, since the engine cancels on its own thread; the make is only ever touched on this one.
    const bool waiting = delivery->whenCancelled([maker = QPointer<GalleryImageMaker>(this), makeKey] {
        // Posted to the application object, since the maker may be destroyed while the engine's
        // thread is in here. The pointer is then tested on the maker's own thread, where it cannot
        // go null between the test and the call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [maker, makeKey] {
                if (maker)
                    maker->dropCancelled(makeKey);
            },
            Qt::QueuedConnection);
    });
    // The response was cancelled before the action could be kept, so no drop will ever come for it
    // and no make may start on its behalf. A cancel after this point is posted, and so runs only
    // once this method has put the delivery into a make.
    if (!waiting)
        return;
    // Two views that ask for the same item at 300x200 share one fetch and one decode; at 300x201
    // the keys differ and a second make starts.
    if (const std::shared_ptr<Make> running = makes_.value(makeKey)) {
        running->deliveries.push_back(std::move(delivery));
        return;
    }
    const auto started = std::make_shared<Make>();
    started->deliveries.push_back(std::move(delivery));
    // Entered before run, because the coroutine starts at once and may reach its end within the
    // call. Inserted afterwards, a finished make would stay in the table and later requests would
    // join it and never be answered.
    makes_.insert(makeKey, started);
    run(makeKey, request, std::move(item), started);
}

QCoro::Task<> GalleryImageMaker::run(QString makeKey, GalleryImageRequest request, GalleryItem item,
                                     std::shared_ptr<Make> make) {
    // The maker can be destroyed during the await. The guard tells whether it still exists, and no
    // member is touched after the await without asking it.
    const Lifetime::Guard alive = lifetime_.guard();
    ++unfinishedMakes_;
    Made made;
    try {
        QCoro::Task<Made> making = this->make(request, std::move(item), make);
        made = co_await std::move(making);
    } catch (...) {
        // Nobody awaits run, so an exception has to end here; as an error text it still reaches
        // the responses.
        made.error = describeCurrentException();
    }
    if (alive.alive()) {
        --unfinishedMakes_;
        // After a make is given up, an equal request may have put a new one under the same key.
        // Removing by key alone would throw out that newer make, so the entry goes only if it is
        // still this one. It goes before the deliveries end, so no request joins a make that is
        // over.
        if (makes_.value(makeKey) == make)
            makes_.remove(makeKey);
    }
    // Done even when the maker is gone, since the deliveries belong to the make that this
    // coroutine holds. A delivery already cancelled ignores the call.
    for (const std::shared_ptr<GalleryImageDelivery>& delivery : make->deliveries) {
        if (made.image)
            delivery->deliver(*made.image);
        else
            delivery->fail(made.error);
    }
}

QCoro::Task<GalleryImageMaker::Made> GalleryImageMaker::make(GalleryImageRequest request, GalleryItem item,
                                                             std::shared_ptr<Make> make) {
    const Lifetime::Guard alive = lifetime_.guard();
    const std::shared_ptr<std::atomic<bool>> abandoned = make->abandoned;
    QCoro::Task<std::optional<QByteArray>> fetching = bytesFor(request, item, make->givenUp);
    const std::optional<QByteArray> bytes = co_await std::move(fetching);
    // The fetch may have taken long enough for the views to go. Stopping here saves the decode,
    // and for thumbnails, previews and large pictures it is the first point where giving up takes
    // effect.
    if (!alive.alive() || abandoned->load())
        co_return Made{std::nullopt, QStringLiteral("The picture is no longer wanted")};
    if (!bytes || bytes->isEmpty())
        co_return Made{std::nullopt, QStringLiteral("Gallery item is unavailable: ") + request.key};
    QCoro::Task<std::optional<QImage>> decoding =
        decodeOffThread(*bytes, request.size, longestSideFor(request), abandoned);
    std::optional<QImage> image = co_await std::move(decoding);
    if (!image)
        co_return Made{std::nullopt, QStringLiteral("The picture cannot be decoded")};
    co_return Made{std::move(image), QString()};
}

// Each service is held for the whole await: the provider may go meanwhile, the services stay.
QCoro::Task<std::optional<QByteArray>>
GalleryImageMaker::bytesFor(GalleryImageRequest request, GalleryItem item,
                            std::shared_ptr<HttpCancellation> givenUp) {
    switch (request.kind) {
    case GalleryImageRequest::Kind::Thumbnail: {
        const std::shared_ptr<ThumbnailCache> thumbnails = dependencies_.thumbnails;
        // Without a size from the view the edge is 256; a 300x200 request asks for 300. Either is
        // then brought within the thumbnail bounds.
        const int edge = std::clamp(request.edge(defaultThumbnailEdge), GalleryRenditions::minThumbnailEdge,
                                    GalleryRenditions::maxThumbnailEdge);
        QCoro::Task<std::optional<ThumbnailCache::Entry>> loading = thumbnails->load(std::move(item), edge);
        const std::optional<ThumbnailCache::Entry> entry = co_await std::move(loading);
        if (!entry)
            co_return std::nullopt;
        co_return entry->bytes;
    }
    case GalleryImageRequest::Kind::Preview: {
        const std::shared_ptr<GalleryItemBytes> pictures = dependencies_.pictures;
        // The lower bound is 1, not minDisplayEdge, so a smaller size the view did set is kept;
        // minDisplayEdge only stands in for a size that was not set.
        const int edge =
            std::clamp(request.edge(GalleryRenditions::minDisplayEdge), 1, GalleryRenditions::maxDisplayEdge);
        QCoro::Task<std::optional<QByteArray>> making =
            pictures->galleryItemBytes(std::move(item), edge, previewQuality);
        co_return co_await std::move(making);
    }
    case GalleryImageRequest::Kind::Large: {
        const std::shared_ptr<GalleryItemBytes> pictures = dependencies_.pictures;
        const int edge =
            std::clamp(request.edge(GalleryRenditions::minDisplayEdge), 1, GalleryRenditions::maxDisplayEdge);
        // Differs from the preview only in quality, 82 against 85. The kind is part of the make
        // key, so the two never share a make.
        QCoro::Task<std::optional<QByteArray>> making =
            pictures->galleryItemBytes(std::move(item), edge, largePictureQuality);
        co_return co_await std::move(making);
    }
    case GalleryImageRequest::Kind::Session: {
        const std::shared_ptr<GallerySessionController> sessions = dependencies_.sessions.get();
        // The one kind that passes givenUp on, so giving up the make can stop this download; the
        // other fetches run on and their bytes are dropped in make.
        QCoro::Task<std::optional<QByteArray>> fetching = sessions->fetchSessionAsset(
            request.key, request.variant, request.edge(defaultSessionEdge), std::move(givenUp));
        co_return co_await std::move(fetching);
    }
    }
    co_return std::nullopt;
}

// Searches the working selection, then the recent albums, then the shows, and takes the first
// match. The item is returned as a copy, so the make keeps its own while these lists change.
std::optional<GalleryItem> GalleryImageMaker::findItem(const QString& key) const {
    const GalleryLibraryState& library = dependencies_.library.get()->state();
    const auto matches = [&key](const GalleryItem& item) { return item.key() == key; };
    if (const auto found =
            std::find_if(library.workingSelection.begin(), library.workingSelection.end(), matches);
        found != library.workingSelection.end())
        return *found;
    for (const RecentAlbum& album : library.recentAlbums) {
        if (const auto found = std::find_if(album.orderedItems.begin(), album.orderedItems.end(), matches);
            found != album.orderedItems.end())
            return *found;
    }
    // The items of the show this installation sends or shows, which may have left the selection since.
    if (!dependencies_.sessions)
        return std::nullopt;
    const GallerySessionState& sessions = dependencies_.sessions.get()->state();
    // Pointers spare copying the lists; a show that does not exist gives null and is skipped.
    for (const QList<GalleryItem>* shown : {sessions.outgoing ? &sessions.outgoing->items : nullptr,
                                            sessions.local ? &sessions.local->items : nullptr}) {
        if (!shown)
            continue;
        if (const auto found = std::find_if(shown->begin(), shown->end(), matches); found != shown->end())
            return *found;
    }
    return std::nullopt;
}

bool GalleryImageMaker::isSessionAsset(const QString& sessionId, const QString& assetId) const {
    if (!isSessionAssetId(assetId))
        return false;
    const std::optional<IncomingGallerySession>& incoming = dependencies_.sessions.get()->state().incoming;
    // The session id must match too, so a URL left over from an earlier session is refused once
    // another has come in.
    return incoming && incoming->sessionId == sessionId &&
           std::any_of(incoming->items.begin(), incoming->items.end(),
                       [&assetId](const SessionItemRef& item) { return item.id == assetId; });
}

// Finds the make by key, and by now that may be a newer one than the cancelled response belonged
// to. That does no harm, because only deliveries no longer wanted are removed: with two views
// waiting and one cancelled, one stays and the make goes on.
void GalleryImageMaker::dropCancelled(const QString& makeKey) {
    const std::shared_ptr<Make> make = makes_.value(makeKey);
    if (!make)
        return;
    std::erase_if(make->deliveries,
                  [](const std::shared_ptr<GalleryImageDelivery>& delivery) { return !delivery->wanted(); });
    if (!make->deliveries.empty())
        return;
    // The next equal request starts afresh rather than join a make nobody waits for.
    make->abandoned->store(true);
    // The flag is set by now, so a fetch that ends because of this cancel finds the make abandoned
    // and goes no further.
    make->givenUp->cancel(QStringLiteral("No view shows the picture"));
    makes_.remove(makeKey);
}
