// A picture file as the host or App makes a rendition of it, as the input chooses: the host's JPEG
// rendition of the file (with its end-of-image check and its plan), or App's fallback rendition of the
// same bytes. The decoders are Qt's (any format its plugins read) and give no coverage feedback.
//
// A picture within the makers' pixel limits costs what its size costs, however few bytes claim that size:
// 36 bytes of GIF whose screen is 12583 x 2048 take a second and 100 MB to decode, as a real picture of
// that size does (a screen beyond the limits is refused). Such inputs say nothing new about the code; the
// fuzzer leaves those above two megapixels (and within the limits) undecoded and spends its time on the rest,
// the refused sizes included.
#include "fuzz/support/FuzzApplication.h"
#include "fuzz/support/FuzzInput.h"
#include "gallery/media/GalleryRenditions.h"
#include "gallery/media/GifScreenBounds.h"
#include "gallery/media/PngChunkBounds.h"
#include "host/GalleryRendition.h"
#include "host/GalleryRenditionError.h"
#include "host/GalleryRenditionPlan.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <stdexcept>

namespace {

constexpr qint64 largestDecodedPixels = 2 * 1024 * 1024;

// The most pixels a maker decodes: its own limit, and for a picture that is decoded whole before it is
// scaled, the reader's allocation at four bytes a pixel. A JPEG is scaled while it is decoded, so only the
// maker's limit bounds it.
qint64 pixelsAccepted(bool byHost, bool scaledWhileDecoded) {
    const qint64 limit = byHost ? renditionSourcePixelLimit : GalleryRenditions::sourcePixelLimit;
    if (scaledWhileDecoded)
        return limit;
    return std::min(limit, qint64{QImageReader::allocationLimit()} * 1024 * 1024 / 4);
}

bool isLargeWithinLimits(const QByteArray& bytes, bool byHost) {
    const auto large = [](QSize size, qint64 accepted) {
        const qint64 pixels = qint64{size.width()} * size.height();
        return size.isValid() && pixels > largestDecodedPixels && pixels <= accepted;
    };
    // Qt paints a GIF's frames on its whole screen, and may take the screen's memory to tell the size.
    if (const QSize screen = gifScreenSize(bytes); screen.isValid())
        return large(screen, pixelsAccepted(byHost, false));
    // libpng clears what a chunk before the image data declares while it tells the size; the makers
    // refuse such a PNG before any reader sees it.
    if (!pngChunksWithinData(bytes))
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return large(reader.size(), pixelsAccepted(byHost, reader.format() == "jpeg"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication(FuzzApplicationKind::Gui);
    // As the host's rendition maker sets it at start, for the full-size decode of the largest source.
    QImageReader::setAllocationLimit(renditionAllocationLimitMegabytes);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const bool byHost = !input.flag();
    const qint64 maxEdge = input.number(-16, 9000);
    const qint64 quality = input.number(-5, 120);
    const QByteArray bytes = input.rest().toByteArray();
    if (isLargeWithinLimits(bytes, byHost))
        return 0;
    if (!byHost) {
        try {
            GalleryRenditions::fallbackRendition(bytes, static_cast<int>(maxEdge), static_cast<int>(quality));
        } catch (const std::runtime_error&) {
        }
        return 0;
    }
    static const QString path = QString::fromLocal8Bit(fuzzScratchFolder()) + QStringLiteral("/source");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return 0;
    }
    try {
        createGalleryRendition(path, maxEdge, quality);
    } catch (const GalleryRenditionError&) {
    }
    return 0;
}
