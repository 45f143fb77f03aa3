/*
 * Answers a rendition request from the nearest layer that has it and lets requests for the same
 * key share one making. renditionFor looks in memory, then in inFlight_, and only then registers a
 * Flight and awaits renditionLoad, which tries the disk before the makers in the unnamed
 * namespace. The result goes into the Flight, then into memory, and last the waiters are woken.
 * Nothing suspends between the memory lookup and the registering, so two requests on the event
 * loop cannot both start the same making.
 */
#include "gallery/rendition/SessionRenditions.h"

#include "core/async/Completion.h"
#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "gallery/media/GalleryItemAccess.h"
#include "gallery/media/GalleryItemBytes.h"
#include "gallery/media/GalleryRenditions.h"
#include "gallery/media/PhotoLibrary.h"
#include "gallery/rendition/AssetBytesCache.h"
#include "gallery/rendition/DisplayEdge.h"
#include "gallery/rendition/RenditionDiskCache.h"
#include "gallery/rendition/RenditionSessionScope.h"

// Held by the request that makes the rendition and by those that joined it, so it outlives its
// entry in inFlight_. `bytes` has its final value before `done` completes.
struct SessionRenditions::Flight {
    Completion done;
    std::optional<QByteArray> bytes;
};

namespace {

const Logger sessionRenditionsLog(QStringLiteral("SessionRenditions"));

// What a maker gave: bytes, or none and whether that is because the photo is not there.
struct Made {
    std::optional<QByteArray> bytes;
    bool unavailable = false;
};

// An empty callback is allowed, as it is the default of renditionFor; calling an empty
// std::function would throw.
void tell(const SessionRenditions::SourceCallback& onSource, const char* source) {
    if (onSource)
        onSource(QString::fromLatin1(source));
}

QCoro::Task<Made> makeFileRendition(GalleryItemAccess* access, GalleryRenditions* renditions,
                                    Lifetime::Guard owner, GalleryItem item, GalleryAssetVariant variant,
                                    int edge, int quality) {
    // Two layers of optional tell two outcomes apart: the outer is none when withFileAccess gave
    // no file, the inner when there was a file but renderFile gave no JPEG. Only the first leads
    // to another try or to `unavailable`.
    const std::function<QCoro::Task<std::optional<QByteArray>>(QString)> render = [renditions, variant, edge,
                                                                                   quality](QString path) {
        return renditions->renderFile(std::move(path), variant, edge, quality);
    };
    QCoro::Task<std::optional<std::optional<QByteArray>>> opening = access->withFileAccess(item, render);
    std::optional<std::optional<QByteArray>> made = co_await std::move(opening);
    // A bookmark that gives no file still leaves the item's own path to try, while the access is there.
    if (!made && item.bookmarkData && owner.alive()) {
        GalleryItem atPath = item;
        atPath.bookmarkData.reset();
        QCoro::Task<std::optional<std::optional<QByteArray>>> reopening =
            access->withFileAccess(atPath, render);
        made = co_await std::move(reopening);
    }
    if (!made)
        co_return Made{std::nullopt, true};
    co_return Made{std::move(*made), false};
}

QCoro::Task<Made> makeAssetRendition(GalleryItemAccess* access, PhotoLibrary* photoLibrary, GalleryItem item,
                                     int edge, int quality) {
    QCoro::Task<std::optional<PhotoLibraryAsset>> finding = access->findLibraryAsset(item);
    const std::optional<PhotoLibraryAsset> asset = co_await std::move(finding);
    if (!asset)
        co_return Made{std::nullopt, true};
    const QSize size = GalleryItemBytes::fitAsset(QSize(asset->width, asset->height), edge);
    QCoro::Task<std::optional<QByteArray>> making = photoLibrary->assetJpeg(*asset, size, quality);
    std::optional<QByteArray> bytes = co_await std::move(making);
    co_return Made{std::move(bytes), false};
}

// Not awaited by the request: the bytes are served while they are written.
QCoro::Task<> keepOnDisk(RenditionDiskCache* disk, QByteArray bytes, QString itemKey,
                         GalleryAssetVariant variant, int edge, int quality) {
    // The result is dropped, so a write that answers false passes silently here; only an exception
    // reaches the log given to runGuarded.
    QCoro::Task<bool> writing = disk->write(std::move(bytes), std::move(itemKey), variant, edge, quality);
    co_await std::move(writing);
}

} // namespace

SessionRenditions::SessionRenditions(Dependencies dependencies)
    : dependencies_(dependencies) {}

SessionRenditions::~SessionRenditions() = default;

int SessionRenditions::renditionEdge(GalleryAssetVariant variant, int requestedEdge) {
    return variant == GalleryAssetVariant::Thumbnail ? ::thumbnailEdge : snapDisplayEdge(requestedEdge);
}

int SessionRenditions::renditionQuality(GalleryAssetVariant variant) {
    return variant == GalleryAssetVariant::Thumbnail ? thumbnailQuality : displayQuality;
}

// Quality is left out because the variant alone decides it; the disk layer is given it separately.
QString SessionRenditions::memoryKey(const QString& scope, const QString& itemKey,
                                     GalleryAssetVariant variant, int edge) {
    return scope + QLatin1Char(':') + itemKey + QLatin1Char(':') + galleryAssetVariantName(variant) +
           QLatin1Char(':') + QString::number(edge);
}

QCoro::Task<std::optional<QByteArray>> SessionRenditions::renditionFor(GalleryItem item,
                                                                       GalleryAssetVariant variant,
                                                                       int requestedEdge,
                                                                       SourceCallback onSource) {
    const int edge = renditionEdge(variant, requestedEdge);
    // Built once per request from the snapped edge, so requests that snap to the same edge share
    // an entry. A session that changes during the making does not move the result to another
    // scope.
    const QString key = memoryKey(dependencies_.scope->memoryScope(), item.key(), variant, edge);
    if (std::optional<QByteArray> kept = dependencies_.memory->find(key)) {
        ++counters_.memoryHits;
        tell(onSource, "memory");
        co_return kept;
    }
    // Counts requests, not makings: three simultaneous requests for a new key add three misses,
    // though the first makes the rendition and the other two join it.
    ++counters_.memoryMisses;
    if (const std::shared_ptr<Flight> running = inFlight_.value(key)) {
        tell(onSource, "in-flight");
        // The local `running` keeps the flight alive after its entry is removed, and no member is
        // touched after the wait, so this object may be gone by then.
        co_await running->done.wait();
        // A copy: a named member in co_return is moved from, which would leave the next waiter nothing.
        const std::optional<QByteArray> shared = running->bytes;
        co_return shared;
    }

    const auto flight = std::make_shared<Flight>();
    inFlight_.insert(key, flight);
    const Lifetime::Guard guard = lifetime_.guard();
    std::optional<QByteArray> bytes;
    bool fromDisk = false;
    // An exception ends here as a result of none. If it left the coroutine, complete() below would
    // be skipped and the joined requests would go on waiting.
    try {
        QCoro::Task<Loaded> loading = renditionLoad(item, variant, edge, onSource);
        Loaded loaded = co_await std::move(loading);
        bytes = std::move(loaded.bytes);
        fromDisk = loaded.fromDisk;
    } catch (...) {
        sessionRenditionsLog.warning(QStringLiteral("A rendition could not be made"),
                                     describeCurrentException());
        tell(onSource, "failed");
    }
    // Set before complete(), as the waiters read it once they wake.
    flight->bytes = bytes;
    if (guard.alive()) {
        if (inFlight_.value(key) == flight)
            inFlight_.remove(key);
        // Asked now, not when the request came: a session that ended meanwhile keeps nothing.
        if (bytes && !bytes->isEmpty() && dependencies_.scope->holdsAnySession()) {
            // Made anew, a rendition takes the place of the least recently used; read from disk, it is
            // as quick to read again as what it would push out, so it only takes free room.
            if (fromDisk)
                dependencies_.memory->insertIfRoom(key, *bytes);
            else
                dependencies_.memory->insert(key, *bytes);
        }
    }
    // Outside the guard's check on purpose: waiters must be released even when this object was
    // destroyed during the making. Memory is filled and the entry removed by now, so a waiter that
    // asks again does not join a finished flight.
    flight->done.complete();
    co_return bytes;
}

QCoro::Task<SessionRenditions::Loaded> SessionRenditions::renditionLoad(GalleryItem item,
                                                                        GalleryAssetVariant variant, int edge,
                                                                        SourceCallback onSource) {
    const Dependencies dependencies = dependencies_;
    const Lifetime::Guard guard = lifetime_.guard();
    const int quality = renditionQuality(variant);
    const QString itemKey = item.key();
    // Without an outgoing session the disk is skipped altogether and neither disk counter moves.
    if (dependencies.scope->holdsOutgoingSession()) {
        QCoro::Task<std::optional<QByteArray>> reading =
            dependencies.disk->read(itemKey, variant, edge, quality);
        std::optional<QByteArray> kept = co_await std::move(reading);
        // With the object gone, counters_ is out of reach and no making is started; whatever was
        // read goes back untold, and renditionFor then skips the memory layer too.
        if (!guard.alive())
            co_return Loaded{std::move(kept), true};
        if (kept) {
            ++counters_.diskHits;
            tell(onSource, "disk");
            co_return Loaded{std::move(kept), true};
        }
        ++counters_.diskMisses;
    }

    QCoro::Task<Made> making =
        item.kind == GalleryItemKind::MobileLibraryAsset
            ? makeAssetRendition(dependencies.access, dependencies.photoLibrary, item, edge, quality)
            : makeFileRendition(dependencies.access, dependencies.renditions, guard, item, variant, edge,
                                quality);
    Made made = co_await std::move(making);
    if (made.unavailable) {
        tell(onSource, "unavailable");
        co_return Loaded{};
    }
    // Zero bytes count as a failed making, so an empty JPEG is neither written to disk nor
    // reported as generated.
    if (!made.bytes || made.bytes->isEmpty()) {
        tell(onSource, "failed");
        co_return Loaded{};
    }
    // The session is asked again because it may have begun or ended during the making. keepOnDisk
    // takes its own QByteArray, sharing the data, so moving made.bytes out below does not empty
    // what is being written.
    if (guard.alive() && dependencies.scope->holdsOutgoingSession())
        runGuarded(keepOnDisk(dependencies.disk, *made.bytes, itemKey, variant, edge, quality),
                   sessionRenditionsLog, QStringLiteral("Keeping a rendition on disk failed"));
    tell(onSource, "generated");
    co_return Loaded{std::move(made.bytes), false};
}
