#pragma once

#include "core/channel/HostChannelClient.h"
#include "gallery/media/RenditionVariant.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The makers of JPEG renditions: the host's, and the program's own fallback encoder for when the host
// cannot make one.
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

    explicit GalleryRenditions(std::shared_ptr<HostChannelClient> host);

    // The host's rendition of the file; none when the host fails (logged as a WARNING on
    // "NativeGalleryRendition") or answers with nothing.
    QCoro::Task<std::optional<QByteArray>> createRendition(int maxEdge, QString path, int quality);

    // The fallback encoder on a worker thread: a thumbnail's edge is clamped to 128..512 and its quality
    // is 75; a display picture's edge is clamped to 1280..3840 and its quality to 1..100. Fails with
    // std::runtime_error for a source above the pixel limit.
    static QCoro::Task<QByteArray> renditionParameters(QByteArray bytes, RenditionVariant variant,
                                                       FallbackOptions options);

    // The encoding itself: upright by the EXIF orientation, the longer side fitted to `edge` (never
    // enlarged), as JPEG of that quality. Bytes that do not decode come back as they are.
    static QByteArray fallbackRendition(const QByteArray& bytes, int edge, int quality);

private:
    std::shared_ptr<HostChannelClient> host_;
};
