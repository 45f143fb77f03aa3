#include "gallery/session/DisplayAssetFetcher.h"

#include "core/text/WholeTextForm.h"
#include "gallery/rendition/AssetBytesCache.h"
#include "gallery/rendition/DisplayEdge.h"
#include "gallery/session/ByteSizeText.h"
#include "gallery/session/FetchedPictureDecoder.h"
#include "gallery/session/SessionTrafficCounters.h"
#include "network/clients/ApiClient.h"
#include "network/clients/ApiClients.h"
#include "network/clients/ApiUrls.h"
#include "network/tls/HttpCancellation.h"

#include <QSet>
#include <QUrl>
#include <QUrlQuery>
#include <limits>

namespace {

// The ids the source hands out; anything else from the manifest never goes into a request path.
bool isFetchableAssetId(const QString& assetId) {
    static const WholeTextForm form(QStringLiteral("[a-f0-9]{32}"));
    return form.matches(assetId);
}

// The media type without its parameters, in any letter case.
bool isJpegAnswer(const HttpResponse& response) {
    return response.header("content-type").split(';').first().trimmed().toLower() == "image/jpeg";
}

// What a caller that joins a running download passes: the download that runs serves it instead.
QCoro::Task<std::optional<QByteArray>> joinRunningDownload() {
    co_return std::nullopt;
}

} // namespace

DisplayAssetFetcher::DisplayAssetFetcher(Dependencies dependencies)
    : dependencies_(std::move(dependencies))
    , thumbnailGate_(thumbnailSlots, std::numeric_limits<int>::max()) {}

DisplayAssetFetcher::~DisplayAssetFetcher() {
    lifetime_.reset();
    cancelAll(QStringLiteral("The display closed"));
}

QString DisplayAssetFetcher::memoryKey(const QString& sessionId, const QString& assetId,
                                       GalleryAssetVariant variant, int edge) {
    return sessionId + QLatin1Char(':') + assetId + QLatin1Char(':') + galleryAssetVariantName(variant) +
           QLatin1Char(':') + QString::number(edge);
}

QCoro::Task<std::optional<QByteArray>>
DisplayAssetFetcher::fetchSessionAsset(QString assetId, GalleryAssetVariant variant, int edge,
                                       std::shared_ptr<HttpCancellation> givenUp) {
    const std::optional<IncomingGallerySession>& incoming = dependencies_.context.sessions->state().incoming;
    if (!incoming || (givenUp && givenUp->isCancelled()))
        co_return std::nullopt;
    const int askedEdge = variant == GalleryAssetVariant::Thumbnail ? thumbnailEdge : snapDisplayEdge(edge);
    const QString key = memoryKey(incoming->sessionId, assetId, variant, askedEdge);
    if (std::optional<QByteArray> kept = dependencies_.memory->find(key)) {
        ++dependencies_.counters->displayMemoryHits;
        co_return kept;
    }
    ++dependencies_.counters->displayMemoryMisses;
    // A flight that has just landed is still listed while it hands out its bytes; it cannot be joined.
    if (const auto found = running_.constFind(key);
        found != running_.constEnd() && found->flight->isRunning()) {
        const std::shared_ptr<Flight> flight = found->flight;
        addWaiter(*found, givenUp);
        QCoro::Task<std::optional<QByteArray>> joining = flight->run(&joinRunningDownload);
        co_return co_await std::move(joining);
    }
    QCoro::Task<std::optional<QByteArray>> starting =
        startFetch(*incoming, key, assetId, variant, askedEdge, std::move(givenUp));
    co_return co_await std::move(starting);
}

void DisplayAssetFetcher::addWaiter(const RunningFetch& fetch,
                                    const std::shared_ptr<HttpCancellation>& givenUp) {
    if (!givenUp) {
        fetch.waiters->oneStays = true;
        return;
    }
    ++fetch.waiters->mayGiveUp;
    // Tied to the caller's token: a download that ended before the caller gave up is not touched, as
    // its cancellation is no longer held by anyone.
    QObject::connect(givenUp.get(), &HttpCancellation::cancelled, givenUp.get(),
                     [waiters = fetch.waiters, download = std::weak_ptr(fetch.cancellation)] {
                         if (--waiters->mayGiveUp > 0 || waiters->oneStays)
                             return;
                         if (const std::shared_ptr<HttpCancellation> running = download.lock())
                             running->cancel(QStringLiteral("No view shows the picture"));
                     });
}

QCoro::Task<std::optional<QByteArray>>
DisplayAssetFetcher::startFetch(IncomingGallerySession session, QString key, QString assetId,
                                GalleryAssetVariant variant, int edge,
                                std::shared_ptr<HttpCancellation> givenUp) {
    const auto cancellation = std::make_shared<HttpCancellation>();
    const auto flight = std::make_shared<Flight>();
    const RunningFetch fetch{flight, cancellation, assetId, variant};
    running_.insert(key, fetch);
    addWaiter(fetch, givenUp);
    const Lifetime::Guard guard = lifetime_->guard();
    const QString sessionId = session.sessionId;
    std::optional<QByteArray> bytes;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<QByteArray>> fetching =
            flight->run([this, session, assetId, variant, edge, cancellation] {
                return fetchAssetVariant(session, assetId, variant, edge, cancellation);
            });
        bytes = co_await std::move(fetching);
    } catch (...) {
        failure = std::current_exception();
    }
    if (guard.alive()) {
        // Bytes that arrive after their session ended are not kept for anyone.
        if (!failure && bytes && !bytes->isEmpty() && isCurrentSession(sessionId))
            cacheAssetBytes(key, *bytes);
        // The end of the session may have let go of this fetch, and a new one may hold the key since.
        if (const auto found = running_.find(key); found != running_.end() && found->flight == flight)
            running_.erase(found);
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return bytes;
}

QCoro::Task<std::optional<QByteArray>>
DisplayAssetFetcher::fetchAssetVariant(IncomingGallerySession session, QString assetId,
                                       GalleryAssetVariant variant, int edge,
                                       std::shared_ptr<HttpCancellation> cancellation) {
    if (variant == GalleryAssetVariant::Display) {
        QCoro::Task<std::optional<QByteArray>> downloading =
            downloadAsset(std::move(session), std::move(assetId), variant, edge, std::move(cancellation));
        co_return co_await std::move(downloading);
    }
    // The gate's slot is given back when the download ends, however it ends.
    QCoro::Task<std::optional<QByteArray>> gated =
        thumbnailGate_.run<QByteArray>([this, session, assetId, variant, edge, cancellation] {
            return downloadUnlessCancelled(session, assetId, variant, edge, cancellation);
        });
    co_return co_await std::move(gated);
}

QCoro::Task<std::optional<QByteArray>>
DisplayAssetFetcher::downloadUnlessCancelled(IncomingGallerySession session, QString assetId,
                                             GalleryAssetVariant variant, int edge,
                                             std::shared_ptr<HttpCancellation> cancellation) {
    if (cancellation->isCancelled())
        co_return std::nullopt;
    QCoro::Task<std::optional<QByteArray>> downloading =
        downloadAsset(std::move(session), std::move(assetId), variant, edge, std::move(cancellation));
    co_return co_await std::move(downloading);
}

QCoro::Task<std::optional<QByteArray>>
DisplayAssetFetcher::downloadAsset(IncomingGallerySession session, QString assetId,
                                   GalleryAssetVariant variant, int edge,
                                   std::shared_ptr<HttpCancellation> cancellation) {
    if (!isFetchableAssetId(assetId))
        co_return std::nullopt;
    const Lifetime::Guard guard = lifetime_->guard();
    try {
        const QString path = QStringLiteral("/gallery/session/") + session.sessionId +
                             QStringLiteral("/assets/") +
                             QString::fromLatin1(QUrl::toPercentEncoding(assetId));
        QUrl url = sessionApiUrl(*dependencies_.context.fingerprints, session.source, path);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("variant"), galleryAssetVariantName(variant));
        query.addQueryItem(QStringLiteral("edge"), QString::number(edge));
        url.setQuery(query);
        const HttpRequest request = HttpRequest::get(url, PeerPin::expect(session.source.fingerprint))
                                        .withHeader("authorization", "Bearer " + session.token.toUtf8())
                                        .withCancellation(std::move(cancellation))
                                        .withMaxBodyBytes(maxAssetBytes);
        const std::shared_ptr<ApiClient> client = dependencies_.context.clients.get()->sessionClient;
        QCoro::Task<HttpResponse> sending = client->send(request);
        HttpResponse response = co_await std::move(sending);
        if (!guard.alive() || !isJpegAnswer(response))
            co_return std::nullopt;
        // A picture whose header claims more than was asked for is refused before anything decodes it:
        // a few hundred bytes of it could cost the decoder seconds and hundreds of megabytes. (An empty
        // answer is counted and shown as none.)
        if (!response.body.isEmpty() &&
            !FetchedPictureDecoder::mayDecode(response.body, FetchedPictureDecoder::longestSideFor(edge)))
            co_return std::nullopt;
        const qint64 length = response.body.size();
        ++dependencies_.counters->receivedCount;
        dependencies_.counters->receivedBytes += length;
        dependencies_.receiveLog(QStringLiteral("RECEIVE ") + galleryAssetVariantName(variant) +
                                 QLatin1Char('@') + QString::number(edge) + QLatin1Char(' ') +
                                 formatByteSize(length));
        co_return std::move(response.body);
    } catch (...) {
        // Whatever went wrong (the connection, the status, a cancel, the size), the tile keeps what it
        // shows; nothing here is worth more than that.
        co_return std::nullopt;
    }
}

void DisplayAssetFetcher::cacheAssetBytes(const QString& key, QByteArray bytes) {
    dependencies_.memory->insert(key, std::move(bytes));
}

void DisplayAssetFetcher::cancelDistantFetches(int position) {
    const std::optional<IncomingGallerySession>& incoming = dependencies_.context.sessions->state().incoming;
    if (!incoming || incoming->items.isEmpty())
        return;
    const QList<SessionItemRef>& items = incoming->items;
    const PresentationState& presentation = incoming->state;
    QSet<QString> nearby;
    // In 64 bits: the position comes from the peer unbounded, and one past it must not overflow.
    for (qint64 playPosition = qint64{position} - 1; playPosition <= qint64{position} + 1; ++playPosition) {
        if (playPosition < 0 || playPosition >= items.size())
            continue;
        qint64 index = playPosition;
        if (presentation.shuffle) {
            // The order covers every item while the manifest may still be loading.
            if (playPosition >= presentation.shuffleOrder.size())
                continue;
            index = presentation.shuffleOrder[playPosition];
        }
        if (index >= 0 && index < items.size())
            nearby.insert(items[index].id);
    }
    // Over a copy: a cancelled fetch ends at once and takes itself out of the list.
    const QHash<QString, RunningFetch> running = running_;
    for (const RunningFetch& fetch : running) {
        if (fetch.variant == GalleryAssetVariant::Display && !nearby.contains(fetch.assetId))
            fetch.cancellation->cancel(QStringLiteral("Slide is no longer nearby"));
    }
}

void DisplayAssetFetcher::cancelAll(const QString& reason) {
    const QHash<QString, RunningFetch> running = std::exchange(running_, {});
    for (const RunningFetch& fetch : running)
        fetch.cancellation->cancel(reason);
}

bool DisplayAssetFetcher::isCurrentSession(const QString& sessionId) const {
    const std::optional<IncomingGallerySession>& incoming = dependencies_.context.sessions->state().incoming;
    return incoming && incoming->sessionId == sessionId;
}
