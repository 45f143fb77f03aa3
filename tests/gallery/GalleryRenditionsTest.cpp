/*
 * Checks the two ways of making a smaller picture: the fallback decodes, scales and encodes JPEG
 * in this process, and the native way asks the host over its channel. The fallback has three
 * outcomes that callers must tell apart: JPEG bytes, no value for data that does not decode, and
 * std::runtime_error for a picture whose dimensions are beyond the limits. The native way reports
 * an empty or failed reply as no value. Many inputs are valid pictures with a few bytes changed,
 * so that one property at a time decides the outcome.
 */
#include "gallery/media/GalleryRenditions.h"

#include "gallery/fixtures/FakeGalleryHost.h"
#include "gallery/fixtures/TestImages.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Options = GalleryRenditions::FallbackOptions;

TEST(FallbackRendition, fitsTheVariantsClampedEdgeAndNeverEnlarges) {
    const QByteArray landscape = testimages::encode(testimages::halves(3000, 2000));
    const QByteArray small = testimages::encode(testimages::halves(1000, 800));
    struct Case {
        const char* name;
        // Held by reference, so the encoded pictures above must outlive the table.
        const QByteArray& source;
        GalleryAssetVariant variant;
        // In order: the thumbnail edge, the display edge and the JPEG quality. The variant decides
        // which of the two edges counts.
        Options options;
        QSize size;
    };
    // The longer side becomes the clamped edge and the other is rounded to the nearest pixel: for
    // 3000 x 2000 at 256, 2000 * 256 / 3000 = 170.67 gives 171, and at 128, 85.33 gives 85.
    const Case cases[] = {
        {"a thumbnail at its edge",
         landscape,
         GalleryAssetVariant::Thumbnail,
         Options{256, 1920, 85},
         {256, 171}},
        {"a thumbnail edge of at least 128",
         landscape,
         GalleryAssetVariant::Thumbnail,
         Options{64, 1920, 85},
         {128, 85}},
        {"a thumbnail edge of at most 512",
         landscape,
         GalleryAssetVariant::Thumbnail,
         Options{900, 1920, 85},
         {512, 341}},
        {"a display edge of at least 1280",
         landscape,
         GalleryAssetVariant::Display,
         Options{256, 1000, 85},
         {1280, 853}},
        {"a display picture is never enlarged",
         small,
         GalleryAssetVariant::Display,
         Options{256, 3840, 85},
         {1000, 800}},
        {"a quality out of range is clamped",
         small,
         GalleryAssetVariant::Display,
         Options{256, 1920, 400},
         {1000, 800}},
    };
    // No host is attached, since this path does all its work in the process.
    GalleryRenditions renditions(std::make_shared<HostChannelClient>());
    for (const Case& c : cases) {
        const std::optional<QByteArray> made =
            test::waitFor(renditions.renditionParameters(c.source, c.variant, c.options));
        ASSERT_TRUE(made) << c.name;
        EXPECT_EQ(testimages::sizeOf(*made), c.size) << c.name;
        // FF D8 is the marker that starts a JPEG stream.
        EXPECT_TRUE(made->startsWith("\xFF\xD8")) << c.name;
    }
}

TEST(FallbackRendition, turnsThePictureUprightAndGivesNoneForWhatItCannotDecode) {
    // Orientation 6 asks for a quarter turn: 400 x 200 as stored is 200 x 400 upright, which fits
    // an edge of 256 as 128 x 256.
    const QByteArray turned =
        testimages::withExifOrientation(testimages::encode(testimages::halves(400, 200)), 6);
    const std::optional<QByteArray> upright = GalleryRenditions::fallbackRendition(turned, 256, 75);
    ASSERT_TRUE(upright);
    EXPECT_EQ(testimages::sizeOf(*upright), QSize(128, 256));
    // The orientation is applied, not copied: the output carries none.
    EXPECT_EQ(testimages::sizeOf(*GalleryRenditions::fallbackRendition(*upright, 256, 75)), QSize(128, 256));

    // Never the stored bytes passed on: what does not decode has no rendition.
    EXPECT_EQ(GalleryRenditions::fallbackRendition("these are not the bytes of a picture", 256, 75),
              std::nullopt);
    EXPECT_EQ(GalleryRenditions::fallbackRendition(QByteArray(), 256, 75), std::nullopt);
    const QByteArray png = testimages::encode(testimages::halves(600, 300), "png");
    EXPECT_EQ(testimages::sizeOf(*GalleryRenditions::fallbackRendition(png, 300, 75)), QSize(300, 150));
}

// libpng allocates and clears what a chunk's length declares before it reads the chunk.
TEST(FallbackRendition, givesNoneForAPngWhoseChunksReachPastItsBytes) {
    const QByteArray png = testimages::encode(testimages::halves(60, 40), "png");
    // The last 12 bytes of a PNG are its closing IEND chunk, and the false chunk goes in front of
    // it. Its length field declares 0x40000000 bytes, one GiB, but only the 7 letters of "Comment"
    // follow. The explicit 15 counts 4 length bytes, 4 type bytes and those 7, because the zero
    // bytes would otherwise end the string.
    const QByteArray claiming =
        png.left(png.size() - 12) + QByteArray("\x40\x00\x00\x00tEXtComment", 15) + png.right(12);
    // The unchanged picture has to work, so that the failures below come from the altered bytes
    // alone.
    EXPECT_EQ(testimages::sizeOf(*GalleryRenditions::fallbackRendition(png, 256, 75)), QSize(60, 40));
    EXPECT_EQ(GalleryRenditions::fallbackRendition(claiming, 256, 75), std::nullopt);
    // Takes away the closing chunk and 18 bytes before it.
    EXPECT_EQ(GalleryRenditions::fallbackRendition(png.left(png.size() - 30), 256, 75), std::nullopt);
}

// Qt's GIF reader paints the frames on the whole logical screen, without the reader's allocation limit.
TEST(FallbackRendition, refusesAGifWhoseScreenIsBeyondTheLimits) {
    // One white pixel on a screen of one.
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                   ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                   35);
    // The intact file must give a picture; otherwise the exceptions below would prove nothing
    // about the size.
    ASSERT_TRUE(GalleryRenditions::fallbackRendition(gif, 256, 75));
    // A screen of 16000 x 16000, a quarter of a billion pixels.
    gif[6] = char(0x80);
    // Bytes 6 to 9 hold the screen's width and height, low byte first: 80 3E reads as 0x3E80,
    // which is 16000.
    gif[7] = char(0x3E);
    gif[8] = char(0x80);
    gif[9] = char(0x3E);
    EXPECT_THROW(GalleryRenditions::fallbackRendition(gif, 256, 75), std::runtime_error);
    // An empty screen, and the pixel placed at 7999, 7999: Qt takes the frame's extent for the screen.
    for (const int at : {6, 7, 8, 9})
        gif[at] = 0;
    // The image descriptor starts at 19, after 13 bytes of header and screen data and 6 of
    // colours, so the frame's left and top are at 20 and 22. 3F 1F reads as 7999, and the
    // one-pixel frame then reaches 8000 x 8000.
    for (const int at : {20, 22}) {
        gif[at] = char(0x3F);
        gif[at + 1] = char(0x1F);
    }
    EXPECT_THROW(GalleryRenditions::fallbackRendition(gif, 256, 75), std::runtime_error);
    // That frame after a graphic control extension whose first block is empty: Qt reads that block as
    // the extension's own and the next empty one as its end, and so finds the frame.
    gif.insert(19, QByteArray("!\xf9\x00\x00", 4));
    EXPECT_THROW(GalleryRenditions::fallbackRendition(gif, 256, 75), std::runtime_error);
}

TEST(FallbackRendition, putsTransparentPartsOnWhite) {
    QImage clear(200, 100, QImage::Format_ARGB32);
    // Qt's transparent is black with zero alpha, so just dropping the alpha would turn the picture
    // black.
    clear.fill(Qt::transparent);
    const std::optional<QByteArray> made =
        GalleryRenditions::fallbackRendition(testimages::encode(clear, "png"), 200, 90);
    ASSERT_TRUE(made);
    const QColor seen = QImage::fromData(*made, "JPEG").pixelColor(100, 50);
    // The lowest channel decides, and 245 instead of 255 leaves room for JPEG loss.
    EXPECT_GE(std::min({seen.red(), seen.green(), seen.blue()}), 245) << seen.name().toStdString();
}

TEST(FallbackRendition, refusesAPictureWhoseHeaderClaimsTooManyPixels) {
    // Only the header claims 400 million pixels; the data is still that of 16 x 16. The refusal
    // must therefore rest on the declared size.
    const QByteArray claimed =
        testimages::withClaimedSize(testimages::encode(testimages::halves(16, 16)), 20000, 20000);
    EXPECT_THROW(GalleryRenditions::fallbackRendition(claimed, 256, 75), std::runtime_error);
    GalleryRenditions renditions(std::make_shared<HostChannelClient>());
    // The exception has to pass through the task to whoever awaits it, and not turn into an empty
    // result.
    EXPECT_THROW(test::waitFor(renditions.renditionParameters(claimed, GalleryAssetVariant::Thumbnail, {})),
                 std::runtime_error);
}

TEST(NativeRendition, asksTheHostAndTurnsItsFailuresIntoNone) {
    FakeGalleryHost host;
    GalleryRenditions renditions(std::make_shared<HostChannelClient>(host.client()));
    QVariantMap asked;
    host.answer(QStringLiteral("createGalleryRendition"),
                [&asked](const QVariantMap& arguments, auto respond) {
                    asked = arguments;
                    respond(ChannelReply::success(QByteArray("jpeg")));
                });
    EXPECT_EQ(test::waitFor(renditions.createRendition(256, QStringLiteral("/p/a.jpg"), 78)),
              QByteArray("jpeg"));
    // Comparing the whole map also fails on an extra argument, and it pins which number is the
    // edge and which the quality.
    EXPECT_EQ(asked, (QVariantMap{{QStringLiteral("path"), QStringLiteral("/p/a.jpg")},
                                  {QStringLiteral("maxEdge"), 256},
                                  {QStringLiteral("quality"), 78}}));

    host.answer(QStringLiteral("createGalleryRendition"),
                [](const QVariantMap&, auto respond) { respond(ChannelReply::success(QByteArray())); });
    // An empty successful reply counts as no rendition, so callers do not receive zero bytes as a
    // picture.
    EXPECT_EQ(test::waitFor(renditions.createRendition(256, QStringLiteral("/p/a.jpg"), 78)), std::nullopt);
    host.answer(QStringLiteral("createGalleryRendition"), [](const QVariantMap&, auto respond) {
        respond(ChannelReply::error(QStringLiteral("invalid-arguments"), QStringLiteral("no path")));
    });
    // Created after the earlier calls, so the single record expected below belongs to the error
    // reply.
    LogCapture log;
    EXPECT_EQ(test::waitFor(renditions.createRendition(256, QStringLiteral("/p/a.jpg"), 78)), std::nullopt);
    ASSERT_EQ(log.records().size(), 1);
    EXPECT_EQ(log.records().front().loggerName, QStringLiteral("NativeGalleryRendition"));
    // The host's code and message are joined into one text.
    EXPECT_EQ(log.records().front().error, QStringLiteral("invalid-arguments: no path"));
}

} // namespace
