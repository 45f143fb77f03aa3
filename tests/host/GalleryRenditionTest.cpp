/*
 * Checks the making of a JPEG rendition from an image file, given a longest edge and a quality.
 * Tests write fixture pictures to a temporary folder, call createGalleryRendition and examine the
 * bytes: size, colours, orientation, markers before the scan, or the failure case. For JPEG
 * sources a second path built from Qt alone serves as the reference, and both must give the same
 * file. Further tests take the pieces by themselves: the plan that picks decode and output sizes,
 * and the search for the end marker that tells a whole JPEG from a cut one.
 */
#include "host/GalleryRendition.h"
#include "ImageFixtures.h"
#include "host/GalleryRenditionError.h"
#include "host/GalleryRenditionPlan.h"
#include "host/JpegEndOfImage.h"
#include "host/JpegRenditionPipeline.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>

namespace {

using Case = GalleryRenditionError::Case;
using namespace ImageFixtures;

// Naming the format keeps Qt from recognising another one: output that is not a JPEG gives a null
// image.
QImage decoded(const QByteArray& jpeg) {
    return QImage::fromData(jpeg, "JPEG");
}

// Reports which case was thrown, or nothing when the work succeeds. Only GalleryRenditionError is
// caught; another exception fails the test.
std::optional<Case> failureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const GalleryRenditionError& error) {
        return error.which();
    }
    return std::nullopt;
}

class GalleryRenditionTest : public ::testing::Test {
protected:
    // Qt keeps this limit for the whole process, so it is set once before the suite's tests and
    // holds for the renditions as well as for the reference path.
    static void SetUpTestSuite() { QImageReader::setAllocationLimit(renditionAllocationLimitMegabytes); }

    QString write(const QString& name, const QByteArray& bytes) {
        return writeFile(folder_.path(), name, bytes);
    }

    QTemporaryDir folder_;
};

// --- orientation -------------------------------------------------------------------------------------

class OrientationTable : public GalleryRenditionTest, public ::testing::WithParamInterface<int> {};

TEST_P(OrientationTable, comesOutUprightWithTheShownDimensionsAndNoExif) {
    const int orientation = GetParam();
    // The picture as a viewer should see it. The file holds its pixels turned or mirrored to match
    // the tag, so for orientations 5 to 8 the stored frame is 48 x 80 while the expected result
    // stays 80 x 48.
    const QImage upright = quadrants(80, 48);
    const QByteArray jpeg =
        withExifOrientation(encode(storedFor(upright, orientation), "jpeg", 95), orientation);
    const QString path = write(QStringLiteral("photo.jpg"), jpeg);

    // An edge of 1000 leaves 80 x 48 alone, and 60 gives 60 x 36 from a full decode. 40 and 30 are
    // exactly four and three eighths of 80, sizes that libjpeg can decode to directly.
    for (const qint64 maxEdge : {qint64(1000), qint64(60), qint64(40), qint64(30)}) {
        const QByteArray rendition = createGalleryRendition(path, maxEdge, 90);
        const QImage output = decoded(rendition);
        ASSERT_FALSE(output.isNull());
        const double factor = std::min(1.0, static_cast<double>(maxEdge) / 80.0);
        EXPECT_EQ(output.width(), std::lround(80 * factor)) << "edge " << maxEdge;
        EXPECT_EQ(output.height(), std::lround(48 * factor)) << "edge " << maxEdge;
        const int w = output.width();
        const int h = output.height();
        // Each sample is the middle of a quadrant, away from the borders where scaling and JPEG
        // compression mix the colours. Four different colours tell all eight orientations apart.
        EXPECT_TRUE(near(output.pixelColor(w / 4, h / 4), Qt::red)) << "edge " << maxEdge;
        EXPECT_TRUE(near(output.pixelColor(3 * w / 4, h / 4), Qt::green)) << "edge " << maxEdge;
        EXPECT_TRUE(near(output.pixelColor(w / 4, 3 * h / 4), Qt::blue)) << "edge " << maxEdge;
        EXPECT_TRUE(near(output.pixelColor(3 * w / 4, 3 * h / 4), Qt::yellow)) << "edge " << maxEdge;
        // Upright pixels and no orientation tag: a viewer must not turn the picture a second time.
        EXPECT_FALSE(markersBeforeScan(rendition).contains(0xE1));
    }
}

// The end of the range is left out, so this runs orientations 1 to 8.
INSTANTIATE_TEST_SUITE_P(ExifOrientations, OrientationTable, ::testing::Range(1, 9),
                         [](const auto& info) { return "orientation" + std::to_string(info.param); });

// --- edge and quality --------------------------------------------------------------------------------

struct EdgeCase {
    const char* name;
    int width;
    int height;
    qint64 maxEdge;
    int expectedWidth;
    int expectedHeight;
};

class EdgeTable : public GalleryRenditionTest, public ::testing::WithParamInterface<EdgeCase> {};

// The expected sides follow from one factor and rounding to the nearest pixel. 1200 x 800 at edge
// 256 gives 800 * 256 / 1200 = 170.67, so 171. For 9000 x 10 the edge is first clamped to 8192,
// and 10 * 8192 / 9000 = 9.1 gives 9. Edges of 0 and -5 count as 1.
TEST_P(EdgeTable, longerEdgeFitsTheClampedEdgeWithoutEnlarging) {
    const EdgeCase& c = GetParam();
    const QString path = write(QStringLiteral("photo.jpg"), encode(detailed(c.width, c.height), "jpeg"));
    const QImage output = decoded(createGalleryRendition(path, c.maxEdge, 85));
    EXPECT_EQ(output.size(), QSize(c.expectedWidth, c.expectedHeight));
}

INSTANTIATE_TEST_SUITE_P(Edges, EdgeTable,
                         ::testing::Values(EdgeCase{"landscapeHalf", 1200, 800, 600, 600, 400},
                                           EdgeCase{"landscapeDctQuarter", 1200, 800, 256, 256, 171},
                                           EdgeCase{"landscapeAboveHalf", 1200, 800, 1000, 1000, 667},
                                           EdgeCase{"landscapeThreeEighths", 1200, 800, 400, 400, 267},
                                           EdgeCase{"portrait", 600, 1000, 500, 300, 500},
                                           EdgeCase{"noEnlargement", 300, 200, 3840, 300, 200},
                                           EdgeCase{"edgeAboveTheLimitIsClamped", 9000, 10, 100000, 8192, 9},
                                           EdgeCase{"zeroEdgeGivesOnePixel", 300, 200, 0, 1, 1},
                                           EdgeCase{"negativeEdgeGivesOnePixel", 300, 200, -5, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GalleryRenditionTest, qualityIsHonouredAndClampedToOneThroughHundred) {
    // The edge of 400 used below equals the width, so nothing is scaled and the sizes differ by
    // quality alone.
    const QString path = write(QStringLiteral("photo.jpg"), encode(detailed(400, 300), "jpeg", 98));
    const QByteArray lowest = createGalleryRendition(path, 400, 1);
    const QByteArray middle = createGalleryRendition(path, 400, 60);
    const QByteArray highest = createGalleryRendition(path, 400, 100);
    EXPECT_LT(lowest.size(), middle.size());
    EXPECT_LT(middle.size(), highest.size());
    // Equal bytes, not just equal sizes: 0 and -20 are encoded as quality 1, and 150 as 100.
    EXPECT_EQ(createGalleryRendition(path, 400, 0), lowest);
    EXPECT_EQ(createGalleryRendition(path, 400, -20), lowest);
    EXPECT_EQ(createGalleryRendition(path, 400, 150), highest);
}

// --- the banded pipeline ------------------------------------------------------------------------------

// The rendition as the whole-frame path makes it with Qt alone: the reader decodes the frame at the plan's
// size, a smooth drawing mirrors, flips and scales it, a plain drawing gives it its quarter turn, the
// colours go to sRGB and Qt's writer encodes it.
QByteArray wholeFrameRendition(const QByteArray& jpeg, qint64 maxEdge, int quality) {
    QBuffer device;
    device.setData(jpeg);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    // Read from the header before any decoding, and before any turn: it is the stored size, and
    // the plan is made in stored orientation too.
    const QSize stored = reader.size();
    // The plan is read without a check, so callers must pass a source within the pixel limit. The
    // last argument says that the source is a JPEG.
    const GalleryRenditionPlan plan = *planGalleryRendition(stored, maxEdge, true);
    const QImageIOHandler::Transformations transformation = reader.transformation();
    // Otherwise the reader would turn the frame itself, and the drawing below would turn it again.
    reader.setAutoTransform(false);
    // An invalid size in the plan means a full decode.
    if (plan.readerScaledSize.isValid())
        reader.setScaledSize(plan.readerScaledSize);
    const QImage frame = reader.read();
    const auto draw = [](QSize size, const QImage& source, const QTransform& transform, bool smooth) {
        QImage target(size, QImage::Format_RGB32);
        QPainter painter(&target);
        // The target starts with undefined pixels; this mode overwrites them instead of blending
        // with them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        painter.setTransform(transform);
        painter.drawImage(0, 0, source);
        return target;
    };
    // The quarter turn is kept apart because it moves whole pixels and needs no smoothing.
    // Mirroring, flipping and scaling share one smooth drawing, so the pixels are filtered once at
    // most.
    const auto mirrorAndFlip = transformation & ~QImageIOHandler::TransformationRotate90;
    QImage pixels = frame;
    // A frame that already has the right size and needs no mirroring goes on unfiltered.
    if (mirrorAndFlip != QImageIOHandler::TransformationNone || plan.output != frame.size())
        pixels = draw(plan.output, frame, mirroredAndScaled(mirrorAndFlip, frame.size(), plan.output), true);
    // The matrix maps x to height - y and y to x, a clockwise turn: the top left corner lands at
    // the top right. The plan's size is for the stored orientation, so the target has its sides
    // swapped.
    if (transformation & QImageIOHandler::TransformationRotate90)
        pixels =
            draw(plan.output.transposed(), pixels, QTransform(0, 1, -1, 0, plan.output.height(), 0), false);
    // An image made by drawing has no colour space, so the frame's must be put back before the
    // conversion can know what to convert from.
    pixels.setColorSpace(frame.colorSpace());
    if (frame.colorSpace().isValid() && frame.colorSpace() != QColorSpace(QColorSpace::SRgb))
        pixels.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    // A view of the same pixels without colour space or texts, so the writer has no profile or
    // comment to embed. It does not copy, so pixels must live until the write is done.
    const QImage bare(pixels.constBits(), pixels.width(), pixels.height(), pixels.bytesPerLine(),
                      pixels.format());
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(quality);
    writer.write(bare);
    return bytes;
}

TEST_F(GalleryRenditionTest, theBandedPipelineGivesTheWholeFramePathsFileForEveryOrientationAndScale) {
    QImage wideGamut = detailed(640, 480);
    // Only labels the pixels; their values stay as they are. The profile in the file is what makes
    // the renditions convert.
    wideGamut.setColorSpace(QColorSpace::DisplayP3);
    struct Source {
        const char* name;
        QByteArray jpeg;
    };
    const Source sources[] = {{"plain", encode(detailed(640, 480), "jpeg", 92)},
                              {"display-p3", encode(wideGamut, "jpeg", 92)},
                              // libjpeg's scaled sizes round up where the plan rounds down.
                              {"odd-sized", encode(detailed(643, 481), "jpeg", 92)}};
    // Half of 643 is 321.5: libjpeg decodes to 322 columns where the plan says 321. The odd size
    // checks that both paths treat the extra column alike.
    for (const Source& source : sources) {
        for (const int orientation : {1, 2, 3, 4, 5, 6, 7, 8}) {
            const QByteArray jpeg = withExifOrientation(source.jpeg, orientation);
            const QString path = write(QStringLiteral("photo.jpg"), jpeg);
            // Full-size decode and a slight scale, a half-size decode without scale, with a scale, an
            // eighth.
            for (const qint64 edge : {qint64(600), qint64(320), qint64(300), qint64(70)}) {
                // For a width of 640, edge 300 is more than three eighths, 240, so the decode is
                // at 320 and a drawing scales it down. Edge 70 is decoded at 80.
                const QByteArray made = createGalleryRendition(path, edge, 85);
                // Compared as a plain truth value, so a mismatch prints the case and not the bytes
                // of two files.
                EXPECT_TRUE(made == wholeFrameRendition(jpeg, edge, 85))
                    << source.name << " orientation " << orientation << " edge " << edge;
            }
        }
    }
}

// The frame of a turned or flipped photo is made by a few decoders at once, each over a range of bands of
// its own, or by one when the file is progressive.
TEST_F(GalleryRenditionTest, theFramesOfLargeAndOfProgressivePhotosGiveTheWholeFramePathsFile) {
    QByteArray progressive;
    QBuffer buffer(&progressive);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(detailed(643, 481)));
    // FF C2 opens a progressive frame. The check matters because a writer that ignored the setting
    // would leave the single-decoder way untested without any sign of it.
    ASSERT_TRUE(progressive.contains("\xFF\xC2")) << "not a progressive frame";
    struct Source {
        const char* name;
        QByteArray jpeg;
        qint64 edge;
    };
    const Source sources[] = {// Full size and a slight scale: many bands for each decoder.
                              {"camera-sized", encode(detailed(3900, 2925), "jpeg", 92), 3840},
                              {"progressive", progressive, 600},
                              {"progressive", progressive, 300}};
    for (const Source& source : sources) {
        // Orientation 3 is the half turn, and 5 to 8 are the four that include a quarter turn.
        for (const int orientation : {3, 5, 6, 7, 8}) {
            const QByteArray jpeg = withExifOrientation(source.jpeg, orientation);
            const QString path = write(QStringLiteral("photo.jpg"), jpeg);
            EXPECT_TRUE(createGalleryRendition(path, source.edge, 85) ==
                        wholeFrameRendition(jpeg, source.edge, 85))
                << source.name << " orientation " << orientation << " edge " << source.edge;
        }
    }
}

// --- output form -------------------------------------------------------------------------------------

TEST_F(GalleryRenditionTest, carriesNoMetadataOfTheSource) {
    QImage source = detailed(200, 100);
    source.setText(QStringLiteral("Description"), QStringLiteral("private note"));
    source.setColorSpace(QColorSpace::DisplayP3);
    const QByteArray jpeg = withExifOrientation(encode(source, "jpeg"), 1);
    // The source must really hold a comment (FE) and a colour profile (E2); otherwise their
    // absence from the output would prove nothing.
    ASSERT_TRUE(markersBeforeScan(jpeg).contains(0xFE));
    ASSERT_TRUE(markersBeforeScan(jpeg).contains(0xE2));
    const QString path = write(QStringLiteral("tagged.jpg"), jpeg);

    // From a width of 200 these give an unscaled rendition, one decoded at half size, and a full
    // decode with a scale.
    for (const qint64 edge : {qint64(200), qint64(100), qint64(150)}) {
        const QList<int> markers = markersBeforeScan(createGalleryRendition(path, edge, 85));
        EXPECT_FALSE(markers.contains(0xE1)) << "EXIF, edge " << edge;
        EXPECT_FALSE(markers.contains(0xE2)) << "ICC profile, edge " << edge;
        EXPECT_FALSE(markers.contains(0xFE)) << "comment, edge " << edge;
    }
}

TEST_F(GalleryRenditionTest, wideGamutColoursAreConvertedToSrgb) {
    QImage source(64, 64, QImage::Format_RGB32);
    source.fill(qRgb(90, 160, 60));
    source.setColorSpace(QColorSpace::DisplayP3);
    // Qt's own conversion gives the expected colour. The source is filled before it is labelled,
    // so 90, 160, 60 are Display P3 values.
    const QColor inSrgb = QColor::fromRgb(source.convertedToColorSpace(QColorSpace::SRgb).pixel(32, 32));
    ASSERT_FALSE(near(inSrgb, QColor(90, 160, 60), 12)) << "the fixture colour must change in sRGB";
    // PNG is lossless, so the exact colour reaches the reader. The tolerance of 8 below is for the
    // JPEG that comes out.
    const QString path = write(QStringLiteral("p3.png"), encode(source, "png"));
    const QColor output = decoded(createGalleryRendition(path, 64, 95)).pixelColor(32, 32);
    EXPECT_TRUE(near(output, inSrgb, 8)) << output.name().toStdString() << " " << inSrgb.name().toStdString();
}

struct FormatCase {
    const char* name;
    // A function, so the picture is encoded when its test runs and not when the table is
    // registered. A missing plugin then fails that case with a message.
    std::function<QByteArray()> bytes;
    // The colour three quarters across and down.
    QColor colour;
};

class FormatTable : public GalleryRenditionTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatTable, everyPickableFormatGivesAJpeg) {
    const FormatCase& c = GetParam();
    const QByteArray bytes = c.bytes();
    ASSERT_FALSE(bytes.isEmpty()) << "the fixture could not be written; is the image-format plugin there?";
    const QString path = write(QStringLiteral("picture.") + QString::fromLatin1(c.name), bytes);
    const QByteArray rendition = createGalleryRendition(path, 64, 90);
    // A JPEG begins with its start marker FF D8, followed by the FF of the next marker. The length
    // is given because these are bytes, not text.
    ASSERT_TRUE(rendition.startsWith(QByteArray("\xFF\xD8\xFF", 3)));
    const QImage output = decoded(rendition);
    ASSERT_FALSE(output.isNull());
    const QColor seen = output.pixelColor(output.width() * 3 / 4, output.height() * 3 / 4);
    EXPECT_TRUE(near(seen, c.colour)) << seen.name().toStdString();
}

// Opaque blue covers the left 10 of 40 columns. The table samples at three quarters, column 30,
// which is transparent and must therefore come out white.
QImage halfTransparent() {
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 10; ++x)
            image.setPixel(x, y, qRgba(0, 0, 255, 255));
    return image;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FormatTable,
    ::testing::Values(FormatCase{"png", [] { return encode(quadrants(40, 40), "png"); }, Qt::yellow},
                      // Transparent parts go on white, not the black an encoder gives them.
                      FormatCase{"transparentPng", [] { return encode(halfTransparent(), "png"); },
                                 Qt::white},
                      FormatCase{"bmp", [] { return encode(quadrants(40, 40), "bmp"); }, Qt::yellow},
                      FormatCase{"webp", [] { return encode(quadrants(40, 40), "webp", 100); }, Qt::yellow},
                      // The first frame of an animation.
                      FormatCase{"gif", [] { return twoFrameGif(); }, Qt::red}),
    [](const auto& info) { return std::string(info.param.name); });

// --- failures ----------------------------------------------------------------------------------------

TEST_F(GalleryRenditionTest, failuresMapToTheirCases) {
    const QByteArray jpeg = encode(detailed(600, 400), "jpeg");
    const QString missing = folder_.path() + QStringLiteral("/missing.jpg");
    const QString text = write(QStringLiteral("notes.jpg"), "Shopping list: bread, milk\n");
    const QString empty = write(QStringLiteral("empty.jpg"), {});
    // The header is whole and the data ends early, so the file opens as a picture and fails later
    // than the text or the empty file does.
    const QString truncated = write(QStringLiteral("truncated.jpg"), jpeg.left(jpeg.size() * 2 / 3));
    const QString cutInHeader = write(QStringLiteral("header.jpg"), jpeg.left(120));
    // 10000 x 6000 in the header, a few kilobytes of data: refused before any decoding.
    const QString huge = write(QStringLiteral("huge.jpg"), withClaimedSize(jpeg, 10000, 6000));

    EXPECT_EQ(failureOf([&] { createGalleryRendition(missing, 256, 85); }), Case::sourceUnavailable);
    EXPECT_EQ(failureOf([&] { createGalleryRendition(folder_.path(), 256, 85); }), Case::sourceUnavailable);
    // The content decides, not the name: text called .jpg counts as a source that cannot be
    // opened.
    EXPECT_EQ(failureOf([&] { createGalleryRendition(text, 256, 85); }), Case::sourceUnavailable);
    EXPECT_EQ(failureOf([&] { createGalleryRendition(empty, 256, 85); }), Case::sourceUnavailable);
    EXPECT_EQ(failureOf([&] { createGalleryRendition(truncated, 256, 85); }), Case::decodeFailed);
    // At 3840 the picture is decoded in full and not reduced. Truncation must be noticed on this
    // way as well as at a reduced size.
    EXPECT_EQ(failureOf([&] { createGalleryRendition(truncated, 3840, 85); }), Case::decodeFailed);
    // Either failure is accepted for a cut inside the header; what counts is that no picture comes
    // out.
    EXPECT_NE(failureOf([&] { createGalleryRendition(cutInHeader, 256, 85); }), std::nullopt);
    EXPECT_EQ(failureOf([&] { createGalleryRendition(huge, 256, 85); }), Case::decodeFailed);
}

// Qt's GIF reader paints the frames on the whole logical screen, past the reader's allocation limit.
TEST_F(GalleryRenditionTest, refusesAGifWhoseScreenIsBeyondTheSourceLimit) {
    // Bytes 6 to 9 of a GIF hold the width and height of its screen, low byte first. 40 1F is
    // therefore 0x1F40, or 8000.
    QByteArray gif = twoFrameGif();
    const QString small = write(QStringLiteral("small.gif"), gif);
    // A screen of 8000 x 8000: 64 million pixels around frames of a few.
    gif[6] = char(0x40);
    gif[7] = char(0x1F);
    gif[8] = char(0x40);
    gif[9] = char(0x1F);
    const QString wide = write(QStringLiteral("wide.gif"), gif);

    // The same bytes with the small screen succeed, so the refusal below comes from the screen
    // size alone.
    EXPECT_EQ(failureOf([&] { createGalleryRendition(small, 256, 85); }), std::nullopt);
    EXPECT_EQ(failureOf([&] { createGalleryRendition(wide, 256, 85); }), Case::decodeFailed);
}

// libpng allocates and clears what a chunk's length declares before it reads the chunk: a few hundred
// bytes must not cost gigabytes, and a cut-off PNG is no picture.
TEST_F(GalleryRenditionTest, refusesAPngWhoseChunksReachPastItsBytes) {
    // The end chunk of a PNG takes 12 bytes: length, type and checksum, with no data. Each
    // inserted piece is 15 bytes: the length 0x40000000, a four-letter type and seven bytes of
    // data, far short of what it claims.
    const QByteArray png = encode(detailed(60, 40), "png");
    const QString whole = write(QStringLiteral("whole.png"), png);
    // A text chunk that claims a gigabyte, before the end chunk.
    const QString claiming =
        write(QStringLiteral("claiming.png"),
              png.left(png.size() - 12) + QByteArray("\x40\x00\x00\x00tEXtComment", 15) + png.right(12));
    // The same before the image data, where libpng meets it while it reads the header for the size.
    const qsizetype afterHeader = 8 + 25;
    const QString claimingEarly =
        write(QStringLiteral("claiming-early.png"),
              png.left(afterHeader) + QByteArray("\x40\x00\x00\x00sPLTpalette", 15) + png.mid(afterHeader));
    // Takes away the end chunk and the 18 bytes before it.
    const QString cut = write(QStringLiteral("cut.png"), png.left(png.size() - 30));

    // The untouched file must work, otherwise the three refusals could have another cause.
    EXPECT_EQ(decoded(createGalleryRendition(whole, 256, 85)).size(), QSize(60, 40));
    EXPECT_EQ(failureOf([&] { createGalleryRendition(claiming, 256, 85); }), Case::decodeFailed);
    EXPECT_EQ(failureOf([&] { createGalleryRendition(claimingEarly, 256, 85); }), Case::decodeFailed);
    EXPECT_EQ(failureOf([&] { createGalleryRendition(cut, 256, 85); }), Case::decodeFailed);
}

TEST_F(GalleryRenditionTest, dataAfterTheEndOfImageIsNoTruncation) {
    // Phones append a video or padding after the picture; that is still a whole picture.
    const QByteArray jpeg = encode(detailed(300, 200), "jpeg") + QByteArray(5000, '\x17');
    const QString path = write(QStringLiteral("motion.jpg"), jpeg);
    // A check that looked for the end marker in the last two bytes would take this file for a cut
    // one.
    EXPECT_EQ(decoded(createGalleryRendition(path, 150, 85)).size(), QSize(150, 100));
}

TEST(GalleryRenditionErrorText, eachCaseHasItsDescription) {
    EXPECT_EQ(GalleryRenditionError(Case::sourceUnavailable).description(),
              QStringLiteral("The source image could not be opened."));
    EXPECT_EQ(GalleryRenditionError(Case::decodeFailed).description(),
              QStringLiteral("The source image could not be decoded."));
    EXPECT_EQ(GalleryRenditionError(Case::destinationUnavailable).description(),
              QStringLiteral("The JPEG destination could not be created."));
    EXPECT_EQ(GalleryRenditionError(Case::encodeFailed).description(),
              QStringLiteral("The JPEG rendition could not be finalized."));
    // what() must give the same text as description(), for code that only knows std::exception.
    EXPECT_STREQ(GalleryRenditionError(Case::decodeFailed).what(), "The source image could not be decoded.");
}

// --- the decode plan ---------------------------------------------------------------------------------

struct PlanCase {
    const char* name;
    QSize stored;
    qint64 maxEdge;
    // The output size, then the size asked of the reader, where {} means a full decode, then
    // whether the source is a JPEG. Nothing at all means that the source is refused.
    std::optional<GalleryRenditionPlan> expected;
};

class PlanTable : public ::testing::TestWithParam<PlanCase> {};

// Traced for a width of 4000: edge 1920 is more than three eighths, 1500, so four eighths gives
// 2000. Edge 1280 fits under 1500, and 256 under one eighth, 500. At 2560 the edge is above half
// and the decode is full. With 4001 columns, four eighths is 2000.5 and is rounded down to 2000.
TEST_P(PlanTable, choosesTheQuickDecode) {
    const PlanCase& c = GetParam();
    EXPECT_EQ(planGalleryRendition(c.stored, c.maxEdge, true), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    TwelveMegapixels, PlanTable,
    ::testing::Values(
        // Up to half size libjpeg decodes at the smallest M/8 that covers the output; the draw scales the
        // rest.
        PlanCase{"edge1920", {4000, 3000}, 1920, GalleryRenditionPlan{{1920, 1440}, {2000, 1500}, true}},
        PlanCase{"edge1280", {4000, 3000}, 1280, GalleryRenditionPlan{{1280, 960}, {1500, 1125}, true}},
        PlanCase{"edge256", {4000, 3000}, 256, GalleryRenditionPlan{{256, 192}, {500, 375}, true}},
        PlanCase{"exactlyHalf", {4000, 3000}, 2000, GalleryRenditionPlan{{2000, 1500}, {2000, 1500}, true}},
        PlanCase{"sideNotAMultipleOfEight",
                 {4001, 3001},
                 1920,
                 GalleryRenditionPlan{{1920, 1440}, {2000, 1500}, true}},
        // Above half size: a full decode.
        PlanCase{"edge2560", {4000, 3000}, 2560, GalleryRenditionPlan{{2560, 1920}, {}, true}},
        PlanCase{"edge3840", {4000, 3000}, 3840, GalleryRenditionPlan{{3840, 2880}, {}, true}},
        PlanCase{"sourceSmallerThanEdge", {800, 600}, 1920, GalleryRenditionPlan{{800, 600}, {}, true}},
        PlanCase{"sixtyMegapixels", {10000, 6000}, 1920, std::nullopt},
        PlanCase{"empty", {0, 0}, 1920, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GalleryRenditionPlanOtherFormats, leaveTheScalingToTheReader) {
    // For other formats the reader is asked for the final size even above half, so both sizes in
    // the plan are equal.
    EXPECT_EQ(planGalleryRendition({4000, 3000}, 3840, false),
              (GalleryRenditionPlan{{3840, 2880}, {3840, 2880}, false}));
    // The limit on source pixels lies between 7240 x 7240 = 52,417,600 and 7241 x 7241 =
    // 52,432,081. A small output does not help a source beyond it.
    EXPECT_EQ(planGalleryRendition({7240, 7240}, 256, false),
              (GalleryRenditionPlan{{256, 256}, {256, 256}, false}));
    EXPECT_EQ(planGalleryRendition({7241, 7241}, 256, false), std::nullopt);
}

// --- truncation --------------------------------------------------------------------------------------

TEST(JpegEndOfImage, findsTheEndMarkerPastSegmentsAndScans) {
    const QByteArray baseline = encode(detailed(120, 80), "jpeg");
    QImage progressiveSource = detailed(120, 80);
    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(progressiveSource));
    }
    // An embedded thumbnail brings its own end marker inside APP1; it must not end the search.
    const QByteArray thumbnail = encode(detailed(8, 8), "jpeg");
    // The start marker comes first, then the new segment, then the rest of the original, so the
    // result is still a whole JPEG.
    QByteArray withThumbnail = baseline.left(2);
    // A segment's length counts its own two bytes and the six of the Exif prefix, but not the
    // marker. It is written high byte first and has to fit in 16 bits, which an 8 x 8 thumbnail
    // does.
    const int length = static_cast<int>(thumbnail.size()) + 2 + 6;
    withThumbnail += QByteArray("\xFF\xE1", 2);
    withThumbnail += static_cast<char>(length >> 8);
    withThumbnail += static_cast<char>(length & 0xFF);
    withThumbnail += QByteArray("Exif\x00\x00", 6) + thumbnail;
    withThumbnail += baseline.mid(2);

    for (const QByteArray& whole : {baseline, progressive, withThumbnail}) {
        EXPECT_TRUE(jpegReachesEndOfImage(whole));
        // The last two bytes are the end marker, so this is the smallest cut that must be noticed.
        // The others stop halfway and at byte 40.
        EXPECT_FALSE(jpegReachesEndOfImage(whole.left(whole.size() - 2)));
        EXPECT_FALSE(jpegReachesEndOfImage(whole.left(whole.size() / 2)));
        EXPECT_FALSE(jpegReachesEndOfImage(whole.left(40)));
    }
    EXPECT_FALSE(jpegReachesEndOfImage(withThumbnail.left(10 + thumbnail.size())));
    // Just the start marker is left, so the search must stop at the end of the bytes. The GIF text
    // below has no start marker at all.
    EXPECT_FALSE(jpegReachesEndOfImage(QByteArray("\xFF\xD8\xFF\xD9", 4).left(2)));
    EXPECT_FALSE(jpegReachesEndOfImage(QByteArray("GIF89a")));
}

} // namespace
