#include "host/GalleryRendition.h"

#include "gallery/media/FlattenedOnWhite.h"
#include "gallery/media/ImageReaderScreening.h"
#include "host/GalleryRenditionError.h"
#include "host/GalleryRenditionPlan.h"
#include "host/JpegEndOfImage.h"
#include "host/JpegRenditionPipeline.h"
#include "host/JpegScanlineDecoder.h"
#include "host/ScratchBuffer.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>
#include <algorithm>

namespace {

using Case = GalleryRenditionError::Case;

// The source file, its decode, the scaled picture of a turned one and the drawn result, kept per worker
// thread (see ScratchBuffer).
thread_local ScratchBuffer sourceBuffer;
thread_local ScratchBuffer decodeBuffer;
thread_local ScratchBuffer scaledBuffer;
thread_local ScratchBuffer outputBuffer;

// The file's bytes in this thread's kept source buffer, valid until the next rendition on this thread. A
// file that grows while it is read is cut at the size it had, which the JPEG end check then refuses.
QByteArray readSource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw GalleryRenditionError(Case::sourceUnavailable);
    const qint64 size = file.size();
    if (size <= 0 || size > renditionSourceFileLimit)
        throw GalleryRenditionError(Case::sourceUnavailable);
    char* bytes = reinterpret_cast<char*>(sourceBuffer.reserve(size));
    const qint64 read = file.read(bytes, size);
    if (read <= 0)
        throw GalleryRenditionError(Case::sourceUnavailable);
    return QByteArray::fromRawData(bytes, read);
}

// An image over this thread's kept buffer.
QImage keptImage(ScratchBuffer& buffer, QSize size) {
    const qsizetype stride = static_cast<qsizetype>(size.width()) * 4;
    return QImage(buffer.reserve(stride * size.height()), size.width(), size.height(), stride,
                  QImage::Format_RGB32);
}

void drawInto(QImage& target, const QImage& source, const QTransform& transform, bool smooth) {
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.setTransform(transform);
    painter.drawImage(0, 0, source);
}

// A JPEG at the plan's decode size into this thread's kept buffer, then drawn upright at the output size
// into the other kept buffers. A turned picture is scaled first and then given its quarter turn as a plain
// pixel copy: a smooth scale with a quarter turn leaves Qt's quick scaling code and costs more than the
// two passes. The result points into those buffers: it is valid until the next rendition on this thread.
QImage decodeAndDraw(QImageReader& reader, const GalleryRenditionPlan& plan, QSize stored) {
    const QImageIOHandler::Transformations transformation = reader.transformation();
    reader.setAutoTransform(false);
    QSize decodeSize = stored;
    if (plan.readerScaledSize.isValid()) {
        reader.setScaledSize(plan.readerScaledSize);
        decodeSize = plan.readerScaledSize;
    }
    // Qt's reader decodes into the image it is given when size and format match; a grey or CMYK
    // source comes back in a new image instead, which is just as good.
    QImage decoded = keptImage(decodeBuffer, decodeSize);
    if (!reader.read(&decoded) || decoded.isNull())
        throw GalleryRenditionError(Case::decodeFailed);
    const bool turned = transformation & QImageIOHandler::TransformationRotate90;
    const QImageIOHandler::Transformations mirrorAndFlip =
        transformation & ~QImageIOHandler::TransformationRotate90;
    if (mirrorAndFlip == QImageIOHandler::TransformationNone && plan.output == decoded.size() && !turned)
        return decoded;

    QImage scaled = decoded;
    if (mirrorAndFlip != QImageIOHandler::TransformationNone || plan.output != decoded.size()) {
        scaled = keptImage(turned ? scaledBuffer : outputBuffer, plan.output);
        drawInto(scaled, decoded, mirroredAndScaled(mirrorAndFlip, decoded.size(), plan.output), true);
    }
    if (turned) {
        QImage upright = keptImage(outputBuffer, plan.output.transposed());
        // A quarter turn clockwise.
        drawInto(upright, scaled, QTransform(0, 1, -1, 0, plan.output.height(), 0), false);
        scaled = upright;
    }
    scaled.setColorSpace(decoded.colorSpace());
    return scaled;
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
    return flattenedOnWhite(image);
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

bool startsLikeJpeg(const QByteArray& bytes) {
    return bytes.startsWith("\xFF\xD8");
}

// A colour JPEG through libjpeg alone, in bands; none when it is left to Qt's reader.
std::optional<QByteArray> bandedRendition(const QByteArray& bytes, qint64 maxEdge, qint64 quality) {
    if (!startsLikeJpeg(bytes))
        return std::nullopt;
    const std::unique_ptr<JpegScanlineDecoder> decoder = JpegScanlineDecoder::open(bytes);
    if (!decoder)
        return std::nullopt;
    const std::optional<GalleryRenditionPlan> plan =
        planGalleryRendition(decoder->storedSize(), maxEdge, true);
    if (!plan)
        throw GalleryRenditionError(Case::decodeFailed);
    if (!jpegReachesEndOfImage(bytes))
        throw GalleryRenditionError(Case::decodeFailed);
    const JpegPipelineBuffers buffers{&decodeBuffer, &scaledBuffer, &outputBuffer};
    return pipelinedJpegRendition(*decoder, *plan, quality, buffers);
}

QByteArray rendition(const QByteArray& bytes, qint64 maxEdge, qint64 quality) {
    if (std::optional<QByteArray> banded = bandedRendition(bytes, maxEdge, quality))
        return std::move(*banded);
    if (!imageReadersMayLook(bytes, renditionSourcePixelLimit))
        throw GalleryRenditionError(Case::decodeFailed);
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
    QImage image;
    if (plan->drawnFromKeptBuffer) {
        image = decodeAndDraw(reader, *plan, stored);
    } else {
        if (plan->readerScaledSize.isValid())
            reader.setScaledSize(plan->readerScaledSize);
        image = reader.read();
        if (image.isNull())
            throw GalleryRenditionError(Case::decodeFailed);
    }
    return encodeJpeg(prepareForJpeg(std::move(image)), quality);
}

} // namespace

QByteArray createGalleryRendition(const QString& path, qint64 maxEdge, qint64 quality) {
    const QByteArray source = readSource(path);
    QByteArray jpeg = rendition(source, maxEdge, quality);
    sourceBuffer.trim();
    decodeBuffer.trim();
    scaledBuffer.trim();
    outputBuffer.trim();
    return jpeg;
}
