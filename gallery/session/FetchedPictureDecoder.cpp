#include "gallery/session/FetchedPictureDecoder.h"

#include "gallery/media/ImageReaderScreening.h"

#include <QBuffer>
#include <QImageReader>
#include <QSize>
#include <algorithm>

namespace {

// Four bytes a pixel, the most a JPEG decodes to, rounded up to whole megabytes.
constexpr int decodeAllocationMegabytes =
    static_cast<int>((FetchedPictureDecoder::maxPixels * 4 + 1024 * 1024 - 1) / (1024 * 1024));

// A reader that only ever takes the bytes as JPEG: no other decoder sees a peer's bytes.
void readAsJpeg(QImageReader& reader) {
    reader.setFormat("jpeg");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    // A second line behind the header check, should a decoder allocate more than the header said.
    reader.setAllocationLimit(decodeAllocationMegabytes);
}

bool withinBounds(const QSize& size) {
    return size.isValid() && !size.isEmpty() && size.width() <= FetchedPictureDecoder::maxSide &&
           size.height() <= FetchedPictureDecoder::maxSide &&
           qint64{size.width()} * size.height() <= FetchedPictureDecoder::maxPixels;
}

// A side the view left open takes no part in the fitting.
QSize fittingBox(QSize within) {
    const int open = FetchedPictureDecoder::maxSide;
    if (within.width() <= 0 && within.height() <= 0)
        return {};
    return {within.width() > 0 ? within.width() : open, within.height() > 0 ? within.height() : open};
}

} // namespace

int FetchedPictureDecoder::longestSideFor(int askedEdge) {
    return std::clamp(askedEdge + askedEdge / 16, 1, maxSide);
}

bool FetchedPictureDecoder::mayDecode(QByteArrayView jpeg, int longestSide) {
    const std::optional<JpegFrame> frame = jpegFrameOf(jpeg);
    if (!frame || !withinBounds(frame->size) ||
        std::max(frame->size.width(), frame->size.height()) > longestSide)
        return false;
    const qint64 pixelLimit = std::min(maxPixels, qint64{longestSide} * longestSide);
    return imageReadersMayLook(jpeg, pixelLimit);
}

std::optional<QImage> FetchedPictureDecoder::decode(const QByteArray& jpeg) {
    return decode(jpeg, QSize());
}

std::optional<QImage> FetchedPictureDecoder::decode(const QByteArray& jpeg, QSize within) {
    return decode(jpeg, within, maxSide);
}

std::optional<QImage> FetchedPictureDecoder::decode(const QByteArray& jpeg, QSize within, int longestSide) {
    if (!mayDecode(jpeg, longestSide))
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    readAsJpeg(reader);
    const QSize stored = reader.size();
    if (!reader.canRead() || !withinBounds(stored) || std::max(stored.width(), stored.height()) > longestSide)
        return std::nullopt;
    if (const QSize box = fittingBox(within); box.isValid()) {
        const QSize fitted = stored.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        if (fitted.width() < stored.width() || fitted.height() < stored.height())
            reader.setScaledSize(fitted);
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}
