#pragma once

#include "core/async/AdmissionGate.h"
#include "core/async/Lifetime.h"
#include "core/async/SingleFlight.h"
#include "gallery/media/GalleryAssetVariant.h"
#include "gallery/session/GallerySessionState.h"
#include "gallery/session/SessionContext.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AssetBytesCache;
class HttpCancellation;
struct SessionTrafficCounters;

// The display's side of the pictures: fetches the source's thumbnails and display renditions of the
// incoming session through the pinned session client, one download per (item, variant, edge) at a time,
// keeps them in the memory cache, lets at most two thumbnail downloads run at once, and cancels the
// display downloads of slides that are no longer near the current one. A failed download is never an
// error here: its fetch yields none and the player keeps what it shows.
class DisplayAssetFetcher {
public:
    struct Dependencies {
        // What every part of the sessions reaches.
        SessionContext context;
        // The memory cache of fetched pictures (shared with the source's renditions, keys apart).
        AssetBytesCache* memory = nullptr;
        // The received pictures and the memory-cache lookups of the SUMMARY line.
        SessionTrafficCounters* counters = nullptr;
        // The in-app log's RECEIVE lines ("[Gallery] " is put before them there). A download can finish after
        // the log is gone, so this one writes only while it lives.
        std::function<void(const QString&)> receiveLog;
    };

    // At most this many thumbnail downloads run at once; the rest wait in arrival order.
    static constexpr int thumbnailSlots = 2;
    // The largest picture taken from a source; the biggest real rendition (3840 px) is a few MB, and a
    // longer answer is aborted instead of being read into memory.
    static constexpr qint64 maxAssetBytes = 64LL * 1024 * 1024;

    explicit DisplayAssetFetcher(Dependencies dependencies);
    ~DisplayAssetFetcher();

    DisplayAssetFetcher(const DisplayAssetFetcher&) = delete;
    DisplayAssetFetcher& operator=(const DisplayAssetFetcher&) = delete;

    // The JPEG of the incoming session's item `assetId`: from memory, else from the running download
    // of the same picture, else downloaded. A thumbnail is always 256 px; a display edge is snapped to
    // the ladder. None without an incoming session and whenever the download fails. A caller that may
    // stop wanting the picture (a view scrolled away) passes `givenUp`: once every caller of a download
    // has given up, and none waits without a way to, the download stops.
    QCoro::Task<std::optional<QByteArray>> fetchSessionAsset(QString assetId, GalleryAssetVariant variant,
                                                             int edge = 1920,
                                                             std::shared_ptr<HttpCancellation> givenUp = {});
    // The download of one picture; a thumbnail first waits for a slot and gives up, without a request,
    // when `cancellation` went meanwhile.
    QCoro::Task<std::optional<QByteArray>> fetchAssetVariant(IncomingGallerySession session, QString assetId,
                                                             GalleryAssetVariant variant, int edge,
                                                             std::shared_ptr<HttpCancellation> cancellation);
    // GET ".../gallery/session/<id>/assets/<assetId>?variant=&edge=" with the session's bearer token.
    // Only a 2xx "image/jpeg" answer of at most maxAssetBytes counts, whose header claims no more than
    // the edge allows (FetchedPictureDecoder::mayDecode); anything else, an asset id that is not 32
    // lower-case hexadecimal digits (no request then) and every failure yield none.
    QCoro::Task<std::optional<QByteArray>> downloadAsset(IncomingGallerySession session, QString assetId,
                                                         GalleryAssetVariant variant, int edge,
                                                         std::shared_ptr<HttpCancellation> cancellation);
    // Keeps the bytes as the newest entry of the memory cache, which drops its oldest beyond its bounds.
    void cacheAssetBytes(const QString& key, QByteArray bytes);
    // Cancels the running display downloads of every item but those at play positions position - 1 to
    // position + 1 (through the shuffle order when shuffled), with the reason "Slide is no longer
    // nearby". Thumbnails run on.
    void cancelDistantFetches(int position);
    // Cancels every running fetch with `reason` and forgets them all: the end of the last session.
    void cancelAll(const QString& reason);

    // "<sessionId>:<assetId>:<variant>:<edge>".
    static QString memoryKey(const QString& sessionId, const QString& assetId, GalleryAssetVariant variant,
                             int edge);

    int runningFetches() const { return static_cast<int>(running_.size()); }
    int waitingThumbnails() const { return thumbnailGate_.waitingCount(); }

private:
    using Flight = SingleFlight<std::optional<QByteArray>>;
    // The callers of one download: those that may give up, and whether one waits that cannot.
    struct Waiters {
        int mayGiveUp = 0;
        bool oneStays = false;
    };
    struct RunningFetch {
        std::shared_ptr<Flight> flight;
        std::shared_ptr<HttpCancellation> cancellation;
        QString assetId;
        GalleryAssetVariant variant;
        std::shared_ptr<Waiters> waiters = std::make_shared<Waiters>();
    };

    QCoro::Task<std::optional<QByteArray>> startFetch(IncomingGallerySession session, QString key,
                                                      QString assetId, GalleryAssetVariant variant, int edge,
                                                      std::shared_ptr<HttpCancellation> givenUp);
    // Counts the caller in; its giving up stops the download when it was the last that waited.
    static void addWaiter(const RunningFetch& fetch, const std::shared_ptr<HttpCancellation>& givenUp);
    QCoro::Task<std::optional<QByteArray>>
    downloadUnlessCancelled(IncomingGallerySession session, QString assetId, GalleryAssetVariant variant,
                            int edge, std::shared_ptr<HttpCancellation> cancellation);
    bool isCurrentSession(const QString& sessionId) const;

    Dependencies dependencies_;
    // Keyed by memoryKey.
    QHash<QString, RunningFetch> running_;
    AdmissionGate thumbnailGate_;
    // Cleared first when the fetcher goes, so that the downloads its destructor cancels leave it alone.
    std::optional<Lifetime> lifetime_{std::in_place};
};
