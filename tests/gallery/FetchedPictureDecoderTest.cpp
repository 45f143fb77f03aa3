#include "gallery/session/FetchedPictureDecoder.h"
#include "gallery/fixtures/TestImages.h"

#include <gtest/gtest.h>

namespace {

TEST(FetchedPictureDecoder, decodesAJpegWithinTheBoundsAndRefusesEverythingElseBeforeDecoding) {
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
        EXPECT_EQ(image ? std::optional<QSize>(image->size()) : std::nullopt, each.decoded) << each.name;
    }
}

} // namespace
