#include "host/GalleryRendition.h"

#include "host/GalleryRenditionError.h"
#include "host/GalleryRenditionPlan.h"
#include "host/JpegEndOfImage.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>

namespace {

using Case = GalleryRenditionError::Case;

QByteArray readSource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw GalleryRenditionError(Case::sourceUnavailable);
    if (file.size() > renditionSourceFileLimit)
        throw GalleryRenditionError(Case::sourceUnavailable);
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        throw GalleryRenditionError(Case::sourceUnavailable);
    return bytes;
}

QImage decode(const QByteArray& bytes, qint64 maxEdge) {
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid())
        throw GalleryRenditionError(Case::sourceUnavailable);
    const bool jpeg = reader.format() == "jpeg";
    const std::optional<GalleryRenditionPlan> plan = planGalleryRendition(stored, maxEdge, jpeg);
    if (!plan)
        throw GalleryRenditionError(Case::decodeFailed);
    if (jpeg && !jpegReachesEndOfImage(bytes))
        throw GalleryRenditionError(Case::decodeFailed);
    const bool turned = (reader.transformation() & QImageIOHandler::TransformationRotate90) != 0;
    if (plan->readerScaledSize.isValid())
        reader.setScaledSize(plan->readerScaledSize);
    QImage image = reader.read();
    if (image.isNull())
        throw GalleryRenditionError(Case::decodeFailed);
    if (plan->finalScale) {
        // The reader has already turned the picture upright, so the target turns with it.
        const QSize target = turned ? plan->output.transposed() : plan->output;
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

bool isPlainFormat(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_Grayscale8;
}

// sRGB pixels, opaque: transparent parts go on white rather than the black a JPEG would give them.
QImage prepareForJpeg(QImage image) {
    if (!isPlainFormat(image.format()))
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
    const QColorSpace colorSpace = image.colorSpace();
    if (colorSpace.isValid() && colorSpace != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace::SRgb);
    if (!image.hasAlphaChannel())
        return image;
    QImage flattened(image.size(), QImage::Format_RGB32);
    flattened.fill(Qt::white);
    {
        QPainter painter(&flattened);
        painter.drawImage(0, 0, image);
    }
    return flattened;
}

QByteArray encodeJpeg(const QImage& pixels, qint64 quality) {
    // A view over the same pixels without the source's text, colour-space tag and resolution, which the
    // writer would otherwise carry into the file as COM, APP2 and JFIF density.
    const QImage bare(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(),
                      pixels.format());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        throw GalleryRenditionError(Case::destinationUnavailable);
    QImageWriter writer(&buffer, "jpeg");
    if (!writer.canWrite())
        throw GalleryRenditionError(Case::destinationUnavailable);
    writer.setQuality(static_cast<int>(std::clamp<qint64>(quality, 1, 100)));
    if (!writer.write(bare))
        throw GalleryRenditionError(Case::encodeFailed);
    buffer.close();
    return bytes;
}

} // namespace

QByteArray createGalleryRendition(const QString& path, qint64 maxEdge, qint64 quality) {
    const QByteArray source = readSource(path);
    const QImage pixels = prepareForJpeg(decode(source, maxEdge));
    return encodeJpeg(pixels, quality);
}
