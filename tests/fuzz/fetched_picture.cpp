// The JPEG a display fetched from its source, decoded whole and fitted into a box of the input's choosing.
// Qt's JPEG reader gives no coverage feedback: the bounds checks around it do.
//
// A picture within the bounds costs what its size costs, however few bytes claim that size: a progressive
// JPEG of a few hundred bytes claiming 8192 x 4882 takes seconds and hundreds of megabytes to decode.
// Such inputs say nothing new about the code; the fuzzer leaves those above two megapixels (and within
// the bounds) undecoded and spends its time on the rest, the refused sizes included.
#include "fuzz/support/FuzzApplication.h"
#include "fuzz/support/FuzzInput.h"
#include "gallery/session/FetchedPictureDecoder.h"

#include <QBuffer>
#include <QImageReader>

namespace {

constexpr qint64 largestDecodedPixels = 2 * 1024 * 1024;

bool isLargeWithinBounds(const QByteArray& jpeg) {
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const QSize size = reader.size();
    const qint64 pixels = qint64{size.width()} * size.height();
    return size.isValid() && pixels > largestDecodedPixels && pixels <= FetchedPictureDecoder::maxPixels &&
           size.width() <= FetchedPictureDecoder::maxSide && size.height() <= FetchedPictureDecoder::maxSide;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication(FuzzApplicationKind::Gui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const int width = static_cast<int>(input.number(-1, 4096));
    const int height = static_cast<int>(input.number(-1, 4096));
    const QByteArray jpeg = input.rest().toByteArray();
    if (isLargeWithinBounds(jpeg))
        return 0;
    if (width == 0 && height == 0)
        FetchedPictureDecoder::decode(jpeg);
    else
        FetchedPictureDecoder::decode(jpeg, QSize(width, height));
    return 0;
}
