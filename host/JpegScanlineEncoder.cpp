/*
 * Compresses rows of 32-bit pixels into a JPEG held in memory. The constructor allocates the
 * output buffer, makes the settings and starts libjpeg; write() feeds it rows, and finish() ends
 * the file and copies it out. They share one State and must run in that order, with exactly as
 * many rows written as the height given at the start. A libjpeg failure ends in a helper's false
 * or empty result, which becomes an encodeFailed exception.
 */
#include "host/JpegScanlineEncoder.h"

#include "host/GalleryRenditionError.h"
#include "host/JpegErrorJump.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

[[noreturn]] void fail() {
    throw GalleryRenditionError(GalleryRenditionError::Case::encodeFailed);
}

} // namespace

struct JpegScanlineEncoder::State {
    jpeg_compress_struct info{};
    JpegErrorJump errors;
    bool created = false;
    // The output starts in a buffer sized for a typical rendition; libjpeg moves it into a larger one of
    // its own when it outgrows it, and both are freed here.
    unsigned char* first = nullptr;
    // Equal to `first` unless libjpeg has put a buffer of its own here, which is why the
    // destructor compares the two before freeing both.
    unsigned char* output = nullptr;
    // The capacity of the buffer at the start, the length of the file after jpeg_finish_compress.
    unsigned long outputSize = 0;

    ~State() {
        if (created)
            jpeg_destroy_compress(&info);
        if (output != first)
            std::free(output);
        std::free(first);
    }
};

namespace {

// Each libjpeg call alone behind its jump point (see JpegErrorJump).
bool start(jpeg_compress_struct& info, JpegErrorJump& errors, bool& created, unsigned char** output,
           unsigned long* outputSize, QSize size, int quality) {
    if (setjmp(errors.jump))
        return false;
    jpeg_create_compress(&info);
    created = true;
    jpeg_mem_dest(&info, output, outputSize);
    info.image_width = static_cast<JDIMENSION>(size.width());
    info.image_height = static_cast<JDIMENSION>(size.height());
    info.input_components = 4;
    info.in_color_space = jpegRgb32Layout;
    // Derives its defaults from the input colour space, so that is set above; it also resets
    // density and quality, so those are set below.
    jpeg_set_defaults(&info);
    // The density Qt's writer gives a picture that has none of its own: that of a new image.
    const QImage fresh(1, 1, QImage::Format_RGB32);
    const auto inches = [](int dotsPerMeter) { return dotsPerMeter * 2.54 / 100.; };
    // How far each unit is from whole numbers, with the centimetre error brought to inches by
    // 2.54. At 3780 dots per metre, inches give 96.012 (error 0.024 over both axes) and
    // centimetres 37.8 (error 1.016), so 96 per inch is written. At 3800, centimetres give exactly
    // 38 and win.
    const double diffInch =
        std::abs(inches(fresh.dotsPerMeterX()) - std::round(inches(fresh.dotsPerMeterX()))) +
        std::abs(inches(fresh.dotsPerMeterY()) - std::round(inches(fresh.dotsPerMeterY())));
    const auto centimetres = [](int dotsPerMeter) { return dotsPerMeter / 100.; };
    const double diffCm =
        (std::abs(centimetres(fresh.dotsPerMeterX()) - std::round(centimetres(fresh.dotsPerMeterX()))) +
         std::abs(centimetres(fresh.dotsPerMeterY()) - std::round(centimetres(fresh.dotsPerMeterY())))) *
        2.54;
    if (diffInch < diffCm) {
        info.density_unit = 1;
        info.X_density = static_cast<UINT16>(qRound(inches(fresh.dotsPerMeterX())));
        info.Y_density = static_cast<UINT16>(qRound(inches(fresh.dotsPerMeterY())));
    } else {
        info.density_unit = 2;
        info.X_density = static_cast<UINT16>((fresh.dotsPerMeterX() + 50) / 100);
        info.Y_density = static_cast<UINT16>((fresh.dotsPerMeterY() + 50) / 100);
    }
    // TRUE keeps the quantization values within the baseline limit of 255.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    return true;
}

// The rows libjpeg took, or none when it failed.
std::optional<JDIMENSION> writeSome(jpeg_compress_struct& info, JpegErrorJump& errors, uchar* const* rows,
                                    int count) {
    if (setjmp(errors.jump))
        return std::nullopt;
    return jpeg_write_scanlines(&info, const_cast<JSAMPARRAY>(rows), static_cast<JDIMENSION>(count));
}

bool finishCompress(jpeg_compress_struct& info, JpegErrorJump& errors) {
    if (setjmp(errors.jump))
        return false;
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

JpegScanlineEncoder::JpegScanlineEncoder(QSize size, qint64 quality)
    : state_(std::make_unique<State>()) {
    State& state = *state_;
    state.info.err = state.errors.install();
    // A third of a byte per pixel, but at least 64 KiB: 1920 x 1080 starts with 691200 bytes, 400
    // x 300 with 65536. The product is taken in 64 bits so that large sizes do not overflow an
    // int.
    state.outputSize = static_cast<unsigned long>(
        std::max<qint64>(64 * 1024, static_cast<qint64>(size.width()) * size.height() / 3));
    state.first = static_cast<unsigned char*>(std::malloc(state.outputSize));
    if (!state.first)
        fail();
    state.output = state.first;
    // Clamped before the narrowing to int: 0 becomes 1, 250 becomes 100. If this throws, `state_`
    // is already built, so its destructor still frees the buffer and the libjpeg struct.
    if (!start(state.info, state.errors, state.created, &state.output, &state.outputSize, size,
               static_cast<int>(std::clamp<qint64>(quality, 1, 100))))
        fail();
}

JpegScanlineEncoder::~JpegScanlineEncoder() = default;

// libjpeg may take fewer rows than offered, so the rest are offered again. It takes none beyond
// the image's height, and that 0 is a failure, not a reason to try again.
void JpegScanlineEncoder::write(uchar* const* rows, int count) {
    while (count > 0) {
        const std::optional<JDIMENSION> written = writeSome(state_->info, state_->errors, rows, count);
        if (!written || *written == 0)
            fail();
        rows += *written;
        count -= static_cast<int>(*written);
    }
}

QByteArray JpegScanlineEncoder::finish() {
    // Fails when fewer rows were written than the height promised. It also flushes the last bytes
    // and sets `output` and `outputSize` to their final values, so it must come before the copy
    // below.
    if (!finishCompress(state_->info, state_->errors))
        fail();
    return QByteArray(reinterpret_cast<const char*>(state_->output),
                      static_cast<qsizetype>(state_->outputSize));
}
