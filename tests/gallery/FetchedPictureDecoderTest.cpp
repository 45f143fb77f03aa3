/*
 * Checks which bytes the decoder takes as a picture and which it turns away by what their header
 * claims. Each test walks a table of byte arrays built by the image fixtures, some of them with a
 * rewritten claimed size, and compares the answer with the table's. The first table leaves the
 * edge to the decoder's own limits; the second passes one derived from an asked edge and also asks
 * mayDecode.
 */
#include "gallery/session/FetchedPictureDecoder.h"
#include "gallery/fixtures/TestImages.h"

#include <gtest/gtest.h>

namespace {

TEST(FetchedPictureDecoder, decodesAJpegWithinTheBoundsAndRefusesEverythingElseBeforeDecoding) {
    // One valid picture of 640 by 480 also serves as the base of the oversized cases, so those
    // differ from the accepted one in their claimed size alone.
    const QByteArray jpeg = testimages::encode(testimages::halves(640, 480));
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<QSize> decoded;
    };
    const Case cases[] = {
        {"jpeg", jpeg, QSize(640, 480)},
        {"widestAllowed", testimages::encode(testimages::halves(FetchedPictureDecoder::maxSide, 16)),
         QSize(FetchedPictureDecoder::maxSide, 16)},
        // A few kilobytes whose header asks for gigabytes.
        {"tooWide", testimages::withClaimedSize(jpeg, FetchedPictureDecoder::maxSide + 1, 480), std::nullopt},
        {"tooTall", testimages::withClaimedSize(jpeg, 480, 60000), std::nullopt},
        {"tooManyPixels", testimages::withClaimedSize(jpeg, 8000, 8000), std::nullopt},
        {"png", testimages::encode(testimages::halves(64, 48), "png"), std::nullopt},
        {"garbage", QByteArray("\xff\xd8\xff not really a picture"), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
    for (const Case& each : cases) {
        const std::optional<QImage> image = FetchedPictureDecoder::decode(each.bytes);
        // A refusal is an empty optional, which equals std::nullopt in the table; a decoded
        // picture is compared by its size.
        EXPECT_EQ(image ? std::optional<QSize>(image->size()) : std::nullopt, each.decoded) << each.name;
    }
}

} // namespace

namespace {

// A few hundred bytes of progressive JPEG that claim 40 megapixels: decoded, libjpeg would take the
// coefficients of the whole claimed frame and read every scan over them.
TEST(FetchedPictureDecoder, refusesAPictureLargerThanItsAskedEdgeAllowsBeforeAnyDecoderSeesIt) {
    const QByteArray progressive = testimages::encodeProgressive(testimages::halves(64, 48));
    const QByteArray claiming = testimages::withClaimedSize(progressive, 7300, 5470);
    ASSERT_LT(claiming.size(), 1024);
    // An asked edge of 1920 leaves a margin of 120 pixels: 2040 is still taken and 2041 is not.
    const int asked = FetchedPictureDecoder::longestSideFor(1920);
    EXPECT_EQ(asked, 2040);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool taken;
    };
    const Case cases[] = {
        {"a progressive picture at the edge", testimages::encodeProgressive(testimages::halves(1920, 1080)),
         true},
        {"one within the margin", testimages::encode(testimages::halves(2040, 1000)), true},
        {"one past it", testimages::withClaimedSize(progressive, 2041, 1000), false},
        {"the tiny one claiming 40 megapixels", claiming, false},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(FetchedPictureDecoder::mayDecode(each.bytes, asked), each.taken) << each.name;
        // Both entry points must agree on each case, so that a picture mayDecode accepts does not
        // then fail in decode with the same edge.
        EXPECT_EQ(FetchedPictureDecoder::decode(each.bytes, QSize(), asked).has_value(), each.taken)
            << each.name;
    }
}

} // namespace
