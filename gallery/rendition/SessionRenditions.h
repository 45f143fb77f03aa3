#pragma once

#include "core/async/Lifetime.h"
#include "gallery/library/GalleryItem.h"
#include "gallery/media/GalleryAssetVariant.h"
#include "gallery/rendition/RenditionCacheCounters.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AssetBytesCache;
class GalleryItemAccess;
class GalleryRenditions;
class PhotoLibrary;
class RenditionDiskCache;
class RenditionSessionScope;

// The renditions a source serves: from memory, else joined to the same rendition being made, else from
// the disk cache (only for an outgoing session), else made by the host or the program's own encoder, or
// for a photo-library asset by the library. What is made is kept in memory while a session exists and
// written to disk while an outgoing session exists, both asked once the rendition is there; what comes
// from disk goes into memory only where there is room without dropping another entry.
class SessionRenditions {
public:
    struct Dependencies {
        // The memory layer, shared with the display side's fetched assets.
        AssetBytesCache* memory;
        // The disk layer.
        RenditionDiskCache* disk;
        // The host's renditions and the program's own encoder.
        GalleryRenditions* renditions;
        // Opens an item's file (through its bookmark) or finds its asset.
        GalleryItemAccess* access;
        // Makes the JPEG of a photo-library asset.
        PhotoLibrary* photoLibrary;
        // Which sessions exist, asked when it matters.
        const RenditionSessionScope* scope;
    };

    using SourceCallback = std::function<void(const QString&)>;

    static constexpr int thumbnailQuality = 75;
    static constexpr int displayQuality = 85;

    explicit SessionRenditions(Dependencies dependencies);
    ~SessionRenditions();

    SessionRenditions(const SessionRenditions&) = delete;
    SessionRenditions& operator=(const SessionRenditions&) = delete;

    // The JPEG of the item for the variant (a display edge is snapped to the ladder), or none. `onSource`
    // hears "memory", "in-flight", "disk" or "generated", or for none "unavailable" (no file, no asset)
    // or "failed" (it could not be made, also when the source does not decode).
    QCoro::Task<std::optional<QByteArray>> renditionFor(GalleryItem item, GalleryAssetVariant variant,
                                                        int requestedEdge, SourceCallback onSource = {});

    // "<scope>:<item key>:<variant>:<edge>".
    static QString memoryKey(const QString& scope, const QString& itemKey, GalleryAssetVariant variant,
                             int edge);
    // 256 for a thumbnail, else the display edge of the ladder.
    static int renditionEdge(GalleryAssetVariant variant, int requestedEdge);
    static int renditionQuality(GalleryAssetVariant variant);

    RenditionCacheCounters counters() const { return counters_; }
    void resetCounters() { counters_ = {}; }
    // Renditions being made now.
    int inFlightCount() const { return static_cast<int>(inFlight_.size()); }

private:
    struct Flight;
    // A rendition and whether it came from the disk cache.
    struct Loaded {
        std::optional<QByteArray> bytes;
        bool fromDisk = false;
    };

    QCoro::Task<Loaded> renditionLoad(GalleryItem item, GalleryAssetVariant variant, int edge,
                                      SourceCallback onSource);

    Dependencies dependencies_;
    RenditionCacheCounters counters_;
    QHash<QString, std::shared_ptr<Flight>> inFlight_;
    Lifetime lifetime_;
};
