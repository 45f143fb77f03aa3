/*
 * Works out from a JPEG's headers how much memory libjpeg would need to hold all its coefficients,
 * and compares that with a budget derived from a pixel limit. jpegFrameOf walks the markers
 * forward, keeps the size, sampling and coding of the frame header, and answers at the first scan
 * header without touching compressed data. A frame that one scan can deliver counts as zero bytes.
 * Input without a usable frame gives none, which jpegCoefficientsWithin lets pass.
 */
#include "gallery/media/JpegFrameBounds.h"

#include <QList>

#include <algorithm>
#include <cstring>

namespace {

// libjpeg's own bounds, beyond which it refuses the header.
constexpr int maxDimension = 65500;
constexpr int maxComponents = 10;
constexpr int maxSamplingFactor = 4;
constexpr int maxComponentsInScan = 4;
// One block of 8 x 8 coefficients of two bytes.
constexpr qint64 blockBytes = 128;
// One component at full resolution takes 128 bytes for 64 pixels, or 2 a pixel. Three take 6 and
// four take 8, before rounding up to whole blocks.
constexpr qint64 coefficientBytesPerPixel = 8;

// Sampling factors, from 1 to 4 once stored. They are relative: a component's resolution is its
// factor divided by the largest one in the frame.
struct Component {
    int horizontal = 0;
    int vertical = 0;
};

// A forward-only cursor over borrowed bytes, which must outlive it and the views it returns.
// nextMarker stops just behind the marker byte, where segment expects the length, so a marker with
// parameters needs a segment call before the next search.
class MarkerReader {
public:
    explicit MarkerReader(QByteArrayView data)
        : bytes_(reinterpret_cast<const unsigned char*>(data.data()))
        , size_(data.size()) {}

    // The next marker as libjpeg's next_marker finds it: stray bytes up to an 0xFF are skipped, then fill
    // bytes, and a stuffed 0xFF 0x00 is no marker. None at the end of the bytes.
    std::optional<unsigned char> nextMarker() {
        for (;;) {
            const void* found =
                position_ < size_ ? std::memchr(bytes_ + position_, 0xFF, size_ - position_) : nullptr;
            if (!found)
                return std::nullopt;
            position_ = static_cast<const unsigned char*>(found) - bytes_;
            // Fill bytes may repeat, so FF FF DB yields the marker DB.
            while (position_ < size_ && bytes_[position_] == 0xFF)
                ++position_;
            if (position_ >= size_)
                return std::nullopt;
            const unsigned char marker = bytes_[position_++];
            if (marker != 0)
                return marker;
        }
    }

    // The parameters of a segment that has a length, from after its length; none when they do not fit.
    std::optional<QByteArrayView> segment() {
        if (size_ - position_ < 2)
            return std::nullopt;
        // Big-endian, and the length counts its own two bytes: 00 43 is 67, which leaves 65 bytes
        // of parameters.
        const int length = (bytes_[position_] << 8) | bytes_[position_ + 1];
        // A length below 2 would give a view of negative size, and one past the end would read
        // outside the data.
        if (length < 2 || size_ - position_ < length)
            return std::nullopt;
        const QByteArrayView parameters(bytes_ + position_ + 2, length - 2);
        position_ += length;
        return parameters;
    }

private:
    const unsigned char* bytes_;
    qsizetype size_;
    // Starts behind the two-byte start marker, which jpegFrameOf has checked before it creates the
    // reader.
    qsizetype position_ = 2;
};

// Goes through unsigned char because plain char may be signed, and 0xFF would then read as -1.
int byteAt(QByteArrayView bytes, qsizetype index) {
    return static_cast<unsigned char>(bytes[index]);
}

// Meant for values that are not negative and a positive divisor: 17 by 8 gives 3, and roundUp(3,
// 2) gives 4.
qint64 ceilDiv(qint64 value, qint64 divisor) {
    return (value + divisor - 1) / divisor;
}

qint64 roundUp(qint64 value, qint64 multiple) {
    return ceilDiv(value, multiple) * multiple;
}

} // namespace

std::optional<JpegFrame> jpegFrameOf(QByteArrayView data) {
    if (data.size() < 2 || byteAt(data, 0) != 0xFF || byteAt(data, 1) != 0xD8)
        return std::nullopt;
    MarkerReader reader(data);
    std::optional<QSize> size;
    bool progressive = false;
    QList<Component> components;
    for (;;) {
        const std::optional<unsigned char> marker = reader.nextMarker();
        if (!marker)
            return std::nullopt;
        switch (*marker) {
        case 0xC0: // baseline, extended sequential, progressive; with Huffman or arithmetic coding
        case 0xC1:
        case 0xC2:
        case 0xC9:
        case 0xCA: {
            const std::optional<QByteArrayView> frame = reader.segment();
            // A second frame header is refused, as is one shorter than its six fixed bytes, which
            // are read next.
            if (size || !frame || frame->size() < 6)
                return std::nullopt;
            const int precision = byteAt(*frame, 0);
            const int height = (byteAt(*frame, 1) << 8) | byteAt(*frame, 2);
            const int width = (byteAt(*frame, 3) << 8) | byteAt(*frame, 4);
            const int count = byteAt(*frame, 5);
            // The length must match the component count exactly: three components need 6 + 9 = 15
            // bytes. This also keeps the reads in the loop below within the segment.
            if (precision != 8 || height <= 0 || width <= 0 || height > maxDimension ||
                width > maxDimension || count <= 0 || count > maxComponents || frame->size() != 6 + 3 * count)
                return std::nullopt;
            for (int index = 0; index < count; ++index) {
                // The second byte of a three-byte entry holds both factors, the horizontal one in
                // the high half: 0x21 means 2 and 1.
                const int sampling = byteAt(*frame, 6 + 3 * index + 1);
                const Component component{sampling >> 4, sampling & 0x0F};
                if (component.horizontal < 1 || component.horizontal > maxSamplingFactor ||
                    component.vertical < 1 || component.vertical > maxSamplingFactor)
                    return std::nullopt;
                components.append(component);
            }
            size = QSize(width, height);
            progressive = *marker == 0xC2 || *marker == 0xCA;
            break;
        }
        case 0xDA: {
            const std::optional<QByteArrayView> scan = reader.segment();
            // A scan before its frame header leaves nothing to measure.
            if (!size || !scan || scan->isEmpty())
                return std::nullopt;
            const int inScan = byteAt(*scan, 0);
            // A count byte, two bytes for each component and three closing bytes: three components
            // make 10.
            if (inScan < 1 || inScan > maxComponentsInScan || scan->size() != 4 + 2 * inScan)
                return std::nullopt;
            JpegFrame found{*size, 0};
            // A sequential scan with all components can be decoded as it is read, so no
            // coefficients of the whole picture are kept.
            if (!progressive && inScan == components.size())
                return found;
            int maxHorizontal = 1;
            int maxVertical = 1;
            for (const Component& component : components) {
                maxHorizontal = std::max(maxHorizontal, component.horizontal);
                maxVertical = std::max(maxVertical, component.vertical);
            }
            // For 1920 x 1080 with factors 2x2, 1x1 and 1x1, the first component has 240 x 135
            // blocks, rounded up to 240 x 136, or 4,177,920 bytes. The others have 120 x 68
            // blocks, or 1,044,480 bytes each, which makes 6,266,880 in all.
            for (const Component& component : components) {
                const qint64 columns =
                    ceilDiv(qint64{size->width()} * component.horizontal, maxHorizontal * 8);
                const qint64 rows = ceilDiv(qint64{size->height()} * component.vertical, maxVertical * 8);
                // Rounded up to multiples of the sampling factors because libjpeg allocates whole
                // groups of interleaved blocks, also at the right and bottom edges.
                found.coefficientBytes +=
                    roundUp(columns, component.horizontal) * roundUp(rows, component.vertical) * blockBytes;
            }
            return found;
        }
        case 0xC3: // lossless, hierarchical and other codings libjpeg does not decode
        case 0xC5:
        case 0xC6:
        case 0xC7:
        case 0xC8:
        case 0xCB:
        case 0xCD:
        case 0xCE:
        case 0xCF:
        case 0xD8: // a second start of image
        case 0xD9: // the end before any scan
            return std::nullopt;
        // No length follows these, so reading a segment here would take unrelated bytes for one.
        case 0x01: // markers without parameters
        case 0xD0:
        case 0xD1:
        case 0xD2:
        case 0xD3:
        case 0xD4:
        case 0xD5:
        case 0xD6:
        case 0xD7:
            break;
        default:
            // Application data, comments, tables, restart interval, line count: skipped by their length.
            if ((*marker >= 0xE0 && *marker <= 0xEF) || *marker == 0xFE || *marker == 0xC4 ||
                *marker == 0xCC || *marker == 0xDB || *marker == 0xDC || *marker == 0xDD) {
                if (!reader.segment())
                    return std::nullopt;
                break;
            }
            return std::nullopt;
        }
    }
}

bool jpegCoefficientsWithin(QByteArrayView data, qint64 pixelLimit) {
    const std::optional<JpegFrame> frame = jpegFrameOf(data);
    // Reaching the budget exactly still passes. A limit of 134,217,728 pixels, for example, allows
    // 1 GiB of coefficients.
    return !frame || frame->coefficientBytes <= pixelLimit * coefficientBytesPerPixel;
}
