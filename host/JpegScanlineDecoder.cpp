#include "host/JpegScanlineDecoder.h"

#include "host/GalleryRenditionError.h"
#include "host/JpegErrorJump.h"

#include <cstdlib>
#include <optional>

struct JpegScanlineDecoder::State {
    jpeg_decompress_struct info{};
    JpegErrorJump errors;
    bool created = false;
    QColorSpace colorSpace;

    ~State() {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

namespace {

// Each libjpeg call alone behind its jump point (see JpegErrorJump). The settings are those of Qt's reader
// at its default quality: the accurate integer transform and smooth chroma upsampling.
bool readHeader(jpeg_decompress_struct& info, JpegErrorJump& errors, bool& created, const QByteArray& bytes,
                int eighths, JOCTET** profile, unsigned int* profileLength, bool& started) {
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&info);
    created = true;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (info.num_components != 3 || (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_RGB))
        return true;
    if (!jpeg_read_icc_profile(&info, profile, profileLength))
        *profile = nullptr;
    info.out_color_space = jpegRgb32Layout;
    info.scale_num = static_cast<unsigned int>(eighths);
    info.scale_denom = 8;
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    jpeg_start_decompress(&info);
    started = true;
    return true;
}

// The rows libjpeg gave, or none when it failed.
std::optional<JDIMENSION> readSome(jpeg_decompress_struct& info, JpegErrorJump& errors, uchar* const* rows,
                                   int count) {
    if (setjmp(errors.jump))
        return std::nullopt;
    return jpeg_read_scanlines(&info, const_cast<JSAMPARRAY>(rows), static_cast<JDIMENSION>(count));
}

} // namespace

JpegScanlineDecoder::JpegScanlineDecoder(std::unique_ptr<State> state)
    : state_(std::move(state)) {}

JpegScanlineDecoder::~JpegScanlineDecoder() = default;

std::unique_ptr<JpegScanlineDecoder> JpegScanlineDecoder::open(const QByteArray& bytes, int eighths,
                                                               QSize expected) {
    auto state = std::make_unique<State>();
    state->info.err = state->errors.install();
    JOCTET* profile = nullptr;
    unsigned int profileLength = 0;
    bool started = false;
    const bool read = readHeader(state->info, state->errors, state->created, bytes, eighths, &profile,
                                 &profileLength, started);
    if (profile) {
        state->colorSpace = QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char*>(profile), static_cast<qsizetype>(profileLength)));
        std::free(profile);
    }
    if (!read || !started ||
        QSize(static_cast<int>(state->info.output_width), static_cast<int>(state->info.output_height)) !=
            expected)
        return nullptr;
    return std::unique_ptr<JpegScanlineDecoder>(new JpegScanlineDecoder(std::move(state)));
}

QSize JpegScanlineDecoder::size() const {
    return {static_cast<int>(state_->info.output_width), static_cast<int>(state_->info.output_height)};
}

const QColorSpace& JpegScanlineDecoder::colorSpace() const {
    return state_->colorSpace;
}

int JpegScanlineDecoder::rowsRead() const {
    return static_cast<int>(state_->info.output_scanline);
}

void JpegScanlineDecoder::read(uchar* const* rows, int count) {
    while (count > 0) {
        const std::optional<JDIMENSION> read = readSome(state_->info, state_->errors, rows, count);
        if (!read || *read == 0)
            throw GalleryRenditionError(GalleryRenditionError::Case::decodeFailed);
        rows += *read;
        count -= static_cast<int>(*read);
    }
}
