#pragma once

#include "core/async/AdmissionGate.h"
#include "core/async/Lifetime.h"
#include "core/channel/HostChannelClient.h"
#include "gallery/media/GalleryAssetVariant.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The makers of JPEG renditions: the host's, and the program's own fallback encoder for when the host
// cannot make one. The host bounds its own work; the fallback encoder, which takes over whatever the
// host refuses, runs under a bound of its own (as many at once as the host's pool has threads, a
// queue of 64 behind them, and then none), so a burst the host turns away does not become unbounded
// work here.
class GalleryRenditions {
public:
    struct FallbackOptions {
        int thumbnailEdge = 256;
        int displayEdge = 1920;
        int quality = 85;
    };

    static constexpr int minThumbnailEdge = 128;
    static constexpr int maxThumbnailEdge = 512;
    static constexpr int thumbnailQuality = 75;
    static constexpr int minDisplayEdge = 1280;
    static constexpr int maxDisplayEdge = 3840;
    // Sources with more pixels than this, as their header says, are refused before any decoding.
    static constexpr qint64 sourcePixelLimit = 134'217'728;
    // Larger files are not read into memory for the fallback encoder.
    static constexpr qint64 sourceFileLimit = 256LL * 1024 * 1024;
    static constexpr int fallbackWaitingLimit = 64;

    explicit GalleryRenditions(std::shared_ptr<HostChannelClient> host,
                               int fallbackConcurrency = defaultFallbackConcurrency());

    // As many as the host's rendition pool has threads.
    static int defaultFallbackConcurrency();

    // The host's rendition of the file; none when the host fails (logged as a WARNING on
    // "NativeGalleryRendition") or answers with nothing.
    QCoro::Task<std::optional<QByteArray>> createRendition(int maxEdge, QString path, int quality);

    // The rendition of the file at `path`: the host's, else the fallback encoder's with the edge and
    // quality as both options (clamped there by the variant); none when neither makes one, when the
    // file is unreadable or larger than sourceFileLimit, or when the fallback's queue is full; none too
    // when these makers went while the host answered.
    QCoro::Task<std::optional<QByteArray>> renderFile(QString path, GalleryAssetVariant variant, int edge,
                                                      int quality);

    // The fallback encoder on a worker thread, within the bound: a thumbnail's edge is clamped to
    // 128..512 and its quality is 75; a display picture's edge is clamped to 1280..3840 and its quality
    // to 1..100. None when the bytes do not decode or the queue is full; fails with std::runtime_error
    // for a source above the pixel limit.
    QCoro::Task<std::optional<QByteArray>> renditionParameters(QByteArray bytes, GalleryAssetVariant variant,
                                                               FallbackOptions options);

    // The encoding itself: upright by the EXIF orientation, the longer side fitted to `edge` (never
    // enlarged), transparent parts on white, as JPEG of that quality. None for bytes that do not decode:
    // a photo is never passed on as it is stored.
    static std::optional<QByteArray> fallbackRendition(const QByteArray& bytes, int edge, int quality);

    int fallbackRunningCount() const { return fallbackGate_.runningCount(); }
    int fallbackWaitingCount() const { return fallbackGate_.waitingCount(); }

private:
    QCoro::Task<std::optional<QByteArray>> boundedFallback(std::function<std::optional<QByteArray>()> work);

    std::shared_ptr<HostChannelClient> host_;
    AdmissionGate fallbackGate_;
    Lifetime lifetime_;
};
