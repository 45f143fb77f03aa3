#include "gallery/media/GalleryRenditions.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <qcoro/qcorofuture.h>
#include <stdexcept>

namespace {

struct Encoded {
    QByteArray bytes;
    std::optional<std::string> error;
};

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

// JPEG has no transparency: transparent parts go on white rather than the black they would turn into.
QImage opaque(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image;
    QImage flattened(image.size(), QImage::Format_RGB32);
    flattened.fill(Qt::white);
    QPainter painter(&flattened);
    painter.drawImage(0, 0, image);
    painter.end();
    return flattened;
}

} // namespace

GalleryRenditions::GalleryRenditions(std::shared_ptr<HostChannelClient> host)
    : host_(std::move(host)) {}

QCoro::Task<std::optional<QByteArray>> GalleryRenditions::createRendition(int maxEdge, QString path,
                                                                          int quality) {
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

QCoro::Task<QByteArray> GalleryRenditions::renditionParameters(QByteArray bytes, RenditionVariant variant,
                                                               FallbackOptions options) {
    const bool thumbnail = variant == RenditionVariant::Thumbnail;
    const int edge = thumbnail ? std::clamp(options.thumbnailEdge, minThumbnailEdge, maxThumbnailEdge)
                               : std::clamp(options.displayEdge, minDisplayEdge, maxDisplayEdge);
    const int quality = thumbnail ? thumbnailQuality : std::clamp(options.quality, 1, 100);
    QFuture<Encoded> encoding = QtConcurrent::run([bytes = std::move(bytes), edge, quality] {
        Encoded encoded;
        try {
            encoded.bytes = fallbackRendition(bytes, edge, quality);
        } catch (const std::exception& error) {
            encoded.error = error.what();
        }
        return encoded;
    });
    Encoded encoded = co_await encoding;
    if (encoded.error)
        throw std::runtime_error(*encoded.error);
    co_return std::move(encoded.bytes);
}

QByteArray GalleryRenditions::fallbackRendition(const QByteArray& bytes, int edge, int quality) {
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return bytes;
    if (static_cast<qint64>(stored.width()) * stored.height() > sourcePixelLimit)
        throw std::runtime_error("The picture has too many pixels for a rendition");
    // Scaled by the reader, in the stored orientation (it turns the picture upright afterwards): a JPEG
    // is then decoded at a fraction of its size.
    const QSize target = fitted(stored, std::max(1, edge));
    if (target != stored)
        reader.setScaledSize(target);
    const QImage image = reader.read();
    if (image.isNull())
        return bytes;
    QByteArray encoded;
    QBuffer output(&encoded);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "jpeg");
    writer.setQuality(std::clamp(quality, 1, 100));
    if (!writer.write(opaque(image)))
        return bytes;
    return encoded;
}
