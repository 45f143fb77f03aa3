/*
 * Checks what jpegFrameOf reads from a JPEG header and which headers imageReadersMayLook lets
 * through for a given pixel limit. Real pictures come from the testimages encoders; headers no
 * encoder would write are put together byte by byte by craftedHeader, which wraps its parts with
 * segment. The first test compares picture size and coefficient bytes, the second shows how those
 * bytes weigh against the limit. No crafted header carries picture data, so the answers must come
 * from the header alone.
 */
#include "gallery/media/JpegFrameBounds.h"
#include "gallery/fixtures/TestImages.h"
#include "gallery/media/ImageReaderScreening.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

QByteArray segment(unsigned char marker, const QByteArray& parameters) {
    QByteArray bytes("\xFF", 1);
    bytes += static_cast<char>(marker);
    // A JPEG segment's length counts its own two bytes but not the marker, and is written high
    // byte first: six parameter bytes give 8, stored as 00 08.
    const qsizetype length = parameters.size() + 2;
    bytes += static_cast<char>(length >> 8);
    bytes += static_cast<char>(length & 0xFF);
    return bytes + parameters;
}

// A JPEG header as a hostile source could write it: a frame with these sampling factors (horizontal,
// vertical) per component, then the first scan's header over the first `inScan` components, and no data.
QByteArray craftedHeader(unsigned char frameMarker, int width, int height,
                         const std::vector<std::pair<int, int>>& sampling, int inScan, int precision = 8) {
    QByteArray frame;
    frame += static_cast<char>(precision);
    frame += static_cast<char>(height >> 8);
    frame += static_cast<char>(height & 0xFF);
    frame += static_cast<char>(width >> 8);
    frame += static_cast<char>(width & 0xFF);
    frame += static_cast<char>(sampling.size());
    for (std::size_t index = 0; index < sampling.size(); ++index) {
        // Component ids count from 1, and the scan below must name the same ids, or it would refer
        // to components the frame lacks.
        frame += static_cast<char>(index + 1);
        // Both factors share one byte, horizontal in the high half: {2, 2} becomes 0x22 and {5, 1}
        // becomes 0x51.
        frame += static_cast<char>((sampling[index].first << 4) | sampling[index].second);
        frame += '\0';
    }
    QByteArray scan;
    scan += static_cast<char>(inScan);
    for (int index = 0; index < inScan; ++index) {
        scan += static_cast<char>(index + 1);
        scan += '\0';
    }
    // The explicit length is needed because the first byte is zero: read as a C string, the
    // literal would be empty.
    scan += QByteArray("\x00\x3F\x00", 3);
    return QByteArray("\xFF\xD8", 2) + segment(frameMarker, frame) + segment(0xDA, scan) +
           QByteArray("\xFF\xD9", 2);
}

TEST(JpegFrameBounds, readsTheFrameAndTheCoefficientsOfAMultiScanFrameAsLibjpegDoes) {
    const QImage picture = testimages::halves(640, 480);
    const QByteArray baseline = testimages::encode(picture);
    const QByteArray progressive = testimages::encodeProgressive(picture);
    const std::vector<std::pair<int, int>> colour{{2, 2}, {1, 1}, {1, 1}};
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<JpegFrame> frame;
    };
    // The cut-off case keeps eight bytes from the frame marker on: marker, length, precision,
    // height and one of the two width bytes.
    const Case cases[] = {
        {"a baseline picture, decoded in one pass", baseline, JpegFrame{QSize(640, 480), 0}},
        // 80 x 60 blocks of luma and 40 x 30 of each chroma, 128 bytes a block.
        {"a progressive one", progressive, JpegFrame{QSize(640, 480), (4800 + 2 * 1200) * 128}},
        {"stray bytes before a marker, which libjpeg skips",
         baseline.left(2) + QByteArray("\x00\x17\xFF\xFF", 4) + baseline.mid(2),
         JpegFrame{QSize(640, 480), 0}},
        {"a sequential frame whose first scan has one component", craftedHeader(0xC0, 640, 480, colour, 1),
         JpegFrame{QSize(640, 480), (4800 + 2 * 1200) * 128}},
        {"a lossless frame", craftedHeader(0xC3, 640, 480, colour, 3), std::nullopt},
        {"twelve bits a sample", craftedHeader(0xC2, 640, 480, colour, 3, 12), std::nullopt},
        {"eleven components", craftedHeader(0xC2, 64, 64, std::vector<std::pair<int, int>>(11, {1, 1}), 1),
         std::nullopt},
        {"a sampling factor of 5", craftedHeader(0xC2, 64, 64, {{5, 1}}, 1), std::nullopt},
        {"a scan before any frame",
         segment(0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6)).prepend("\xFF\xD8"), std::nullopt},
        {"cut off in the frame", progressive.left(progressive.indexOf("\xFF\xC2") + 8), std::nullopt},
        {"a second start of image", baseline.left(2) + baseline, std::nullopt},
        {"no JPEG", testimages::encode(picture, "png"), std::nullopt},
    };
    for (const Case& each : cases)
        EXPECT_EQ(jpegFrameOf(each.bytes), each.frame) << each.name;
}

// What the readers' screen lets through: every honest frame within the pixel limit, whatever its
// sampling; not a frame whose components multiply the coefficients a picture of that size needs.
TEST(JpegFrameBounds, theScreenRefusesCoefficientsBeyondFourFullComponentsOfThePixelLimit) {
    const QByteArray tenFullComponents =
        craftedHeader(0xC2, 1000, 1000, std::vector<std::pair<int, int>>(10, {4, 4}), 1);
    // Ten components at full resolution need 10 x 125 x 125 blocks of 128 bytes, 20 million bytes.
    // Four full components of a million pixels come to 8 million, of three million pixels to 24
    // million.
    EXPECT_FALSE(imageReadersMayLook(tenFullComponents, 1'000'000));
    EXPECT_TRUE(imageReadersMayLook(tenFullComponents, 3'000'000));
    const QByteArray cmykAtTheLimit = craftedHeader(0xC2, 1000, 1000, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 1);
    // Four full components need exactly 8 million bytes here, so the bound itself is still
    // allowed.
    EXPECT_TRUE(imageReadersMayLook(cmykAtTheLimit, 1'000'000));
    EXPECT_TRUE(
        imageReadersMayLook(testimages::encodeProgressive(testimages::halves(1000, 1000)), 1'000'000));
    EXPECT_TRUE(imageReadersMayLook(QByteArray("not a picture"), 1));
}

} // namespace
