/*
 * Makes JPEG renditions by asking the host first and encoding with Qt when the host gives nothing.
 * renderFile runs that sequence: createRendition, a check that this object still lives, then
 * boundedFallback, which waits for a slot in the gate and works on a pool thread.
 * renditionParameters enters the same gate with bytes that are already in memory. A worker's
 * exception travels back as text and is thrown again on the awaiting side, while a picture that
 * does not decode is an empty result.
 */
#include "gallery/media/GalleryRenditions.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "gallery/media/FlattenedOnWhite.h"
#include "gallery/media/GifScreenBounds.h"
#include "gallery/media/PngChunkBounds.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <qcoro/qcorofuture.h>
#include <stdexcept>

namespace {

// A worker's outcome as a plain value. A set error is thrown again by boundedFallback; with both
// members empty, the picture could not be made. Only the text survives, so the original exception
// type is lost.
struct Encoded {
    std::optional<QByteArray> bytes;
    std::optional<std::string> error;
};

// The whole file, or none when it cannot be read or is too large to read into memory.
std::optional<QByteArray> readFallbackSource(const QString& path) {
    QFile file(path);
    // The size is checked before reading, so an oversized file costs no memory; a file of exactly
    // the limit is still read.
    if (!file.open(QIODevice::ReadOnly) || file.size() > GalleryRenditions::sourceFileLimit)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll returns an empty array on an error as well, so an unreadable file and an empty one
    // end alike.
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

struct FallbackParameters {
    int edge = 0;
    int quality = 0;
};

// The lower bounds can make the result larger than requested: a thumbnail asked for at 64 is made
// at 128, a display picture asked for at 800 at 1280. A thumbnail also ignores the caller's
// quality.
FallbackParameters fallbackParameters(GalleryAssetVariant variant,
                                      const GalleryRenditions::FallbackOptions& options) {
    if (variant == GalleryAssetVariant::Thumbnail)
        return {std::clamp(options.thumbnailEdge, GalleryRenditions::minThumbnailEdge,
                           GalleryRenditions::maxThumbnailEdge),
                GalleryRenditions::thumbnailQuality};
    return {
        std::clamp(options.displayEdge, GalleryRenditions::minDisplayEdge, GalleryRenditions::maxDisplayEdge),
        std::clamp(options.quality, 1, 100)};
}

// With edge 1920, 4000 x 3000 has factor 0.48 and becomes 1920 x 1440. A very narrow picture keeps
// at least one pixel: 5000 x 1 at edge 500 gives 500 x 1.
QSize fitted(QSize stored, int edge) {
    const int longer = std::max(stored.width(), stored.height());
    if (longer <= edge)
        return stored;
    const double factor = static_cast<double>(edge) / longer;
    const auto side = [&](int length) {
        return std::clamp(static_cast<int>(std::lround(length * factor)), 1, edge);
    };
    // A square gets the edge exactly.
    if (stored.width() == stored.height())
        return {edge, edge};
    return {side(stored.width()), side(stored.height())};
}

} // namespace

// A concurrency of zero or less becomes one, so at least one encoding can run.
GalleryRenditions::GalleryRenditions(std::shared_ptr<HostChannelClient> host, int fallbackConcurrency)
    : host_(std::move(host))
    , fallbackGate_(std::max(1, fallbackConcurrency), fallbackWaitingLimit) {}

int GalleryRenditions::defaultFallbackConcurrency() {
    // One thread gives 2 and sixteen give 4. Every running job may hold a whole source file and
    // its decoded picture, so the ceiling also limits memory.
    return std::clamp(QThread::idealThreadCount(), 2, 4);
}

QCoro::Task<std::optional<QByteArray>> GalleryRenditions::createRendition(int maxEdge, QString path,
                                                                          int quality) {
    // This copy keeps the client alive across the await, after which no member is touched.
    const std::shared_ptr<HostChannelClient> host = host_;
    try {
        QCoro::Task<QByteArray> making = host->createGalleryRendition(path, maxEdge, quality);
        const QByteArray bytes = co_await std::move(making);
        if (!bytes.isEmpty())
            co_return bytes;
        co_return std::nullopt;
    } catch (...) {
        Logger(QStringLiteral("NativeGalleryRendition"))
            .warning(QStringLiteral("The native rendition failed; the in-app fallback is used"),
                     describeCurrentException());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>>
GalleryRenditions::renderFile(QString path, GalleryAssetVariant variant, int edge, int quality) {
    // Taken before the first suspension, because afterwards this object may be gone and its gate
    // must not be touched without asking the guard.
    const Lifetime::Guard alive = lifetime_.guard();
    // The host gets the edge and quality as given. Clamping by variant applies to the fallback
    // alone, so the two makers can return different sizes for the same request.
    QCoro::Task<std::optional<QByteArray>> native = createRendition(edge, path, quality);
    const std::optional<QByteArray> made = co_await std::move(native);
    if (made)
        co_return made;
    // The fallback's bound is gone with these makers: nobody is left to ask for the rendition.
    if (!alive.alive())
        co_return std::nullopt;
    const FallbackParameters parameters = fallbackParameters(variant, FallbackOptions{edge, edge, quality});
    // The file is read inside the bound, so waiting requests hold no source bytes.
    QCoro::Task<std::optional<QByteArray>> fallback =
        boundedFallback([path, parameters]() -> std::optional<QByteArray> {
            const std::optional<QByteArray> source = readFallbackSource(path);
            if (!source)
                return std::nullopt;
            return fallbackRendition(*source, parameters.edge, parameters.quality);
        });
    std::optional<QByteArray> encoded = co_await std::move(fallback);
    co_return encoded;
}

QCoro::Task<std::optional<QByteArray>> GalleryRenditions::renditionParameters(QByteArray bytes,
                                                                              GalleryAssetVariant variant,
                                                                              FallbackOptions options) {
    const FallbackParameters parameters = fallbackParameters(variant, options);
    // The closure owns the source bytes, which therefore stay in memory while the request waits
    // for a slot, unlike in renderFile.
    QCoro::Task<std::optional<QByteArray>> fallback = boundedFallback([bytes = std::move(bytes), parameters] {
        return fallbackRendition(bytes, parameters.edge, parameters.quality);
    });
    std::optional<QByteArray> encoded = co_await std::move(fallback);
    co_return encoded;
}

QCoro::Task<std::optional<QByteArray>>
GalleryRenditions::boundedFallback(std::function<std::optional<QByteArray>()> work) {
    QCoro::Task<std::optional<Encoded>> admitted =
        fallbackGate_.run<Encoded>([work = std::move(work)]() -> QCoro::Task<std::optional<Encoded>> {
            // The worker has its own copy of the work and catches everything it throws, so a
            // failure comes back as an ordinary value.
            QFuture<Encoded> encoding = QtConcurrent::run([work] {
                Encoded encoded;
                try {
                    encoded.bytes = work();
                } catch (const std::exception& error) {
                    encoded.error = error.what();
                } catch (...) {
                    encoded.error = "The rendition could not be made";
                }
                return encoded;
            });
            // Awaited inside the gated task, so the slot stays taken until the worker has
            // finished.
            Encoded encoded = co_await encoding;
            co_return encoded;
        });
    const std::optional<Encoded> encoded = co_await std::move(admitted);
    // Empty here means that the gate did not run the work; a picture that could not be made
    // arrives as a filled Encoded without bytes.
    if (!encoded)
        co_return std::nullopt;
    if (encoded->error)
        throw std::runtime_error(*encoded->error);
    co_return encoded->bytes;
}

std::optional<QByteArray> GalleryRenditions::fallbackRendition(const QByteArray& bytes, int edge,
                                                               int quality) {
    // Before Qt's GIF reader looks at the bytes at all: it may take its screen's memory to tell the size.
    if (!gifScreenWithin(bytes, sourcePixelLimit))
        throw std::runtime_error("The picture has too many pixels for a rendition");
    // libpng clears what a chunk before the image data declares already while it reads the header.
    if (!pngChunksWithinData(bytes))
        return std::nullopt;
    QBuffer source;
    // Must come before open, since QBuffer ignores setData while it is open.
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    reader.setAutoTransform(true);
    // Taken from the header without decoding the pixels. A format whose reader cannot tell its
    // size gives an invalid one and is refused below.
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return std::nullopt;
    // Multiplied in 64 bits: 65500 x 65500 is 4,290,250,000, which would overflow an int.
    if (static_cast<qint64>(stored.width()) * stored.height() > sourcePixelLimit)
        throw std::runtime_error("The picture has too many pixels for a rendition");
    // Scaled by the reader, in the stored orientation (it turns the picture upright afterwards): a JPEG
    // is then decoded at a fraction of its size.
    const QSize target = fitted(stored, std::max(1, edge));
    // Fitting before the turn is enough, because a quarter turn only swaps the sides: 1920 x 1440
    // becomes 1440 x 1920 and the longer side still fits.
    if (target != stored)
        reader.setScaledSize(target);
    const QImage image = reader.read();
    // A null image stands for damaged data as well as for a picture beyond the reader's own
    // allocation limit.
    if (image.isNull())
        return std::nullopt;
    QByteArray encoded;
    QBuffer output(&encoded);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "jpeg");
    // Clamped here too, since this public function can be called without fallbackParameters.
    writer.setQuality(std::clamp(quality, 1, 100));
    // JPEG has no alpha channel, so transparency must be settled before writing.
    if (!writer.write(flattenedOnWhite(image)))
        return std::nullopt;
    return encoded;
}
