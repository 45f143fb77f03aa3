/*
 * Decodes a three-component JPEG row by row through libjpeg and takes its colour space and
 * orientation from the header markers. open() reads the header, start() fixes the scale, and
 * read() and skip() then move one position down the rows, so rows can only be taken from top to
 * bottom. That position, the libjpeg struct and its error jump live in one State. A libjpeg
 * failure comes back from the small helpers as false or an empty optional; open() and twin() turn
 * it into a null pointer, read() and skip() into a decodeFailed exception.
 */
#include "host/JpegScanlineDecoder.h"

#include "host/GalleryRenditionError.h"
#include "host/JpegErrorJump.h"

#include <QDataStream>
#include <cstdlib>
#include <cstring>
#include <optional>

// `info.err` comes from `errors`, so both stay at one heap address for the decoder's whole life;
// only the unique_ptr around them is moved.
struct JpegScanlineDecoder::State {
    jpeg_decompress_struct info{};
    JpegErrorJump errors;
    // Set once jpeg_create_decompress has returned; before that the destructor has nothing to
    // destroy.
    bool created = false;
    // The file, kept by the caller, for a twin to read.
    QByteArray bytes;
    // Kept by start() so that twin() can decode at the same scale; 8 is full size.
    int eighths = 8;
    QColorSpace colorSpace;
    QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone;

    ~State() {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

namespace {

// Each libjpeg call alone behind its jump point (see JpegErrorJump).
bool readHeader(jpeg_decompress_struct& info, JpegErrorJump& errors, bool& created, const QByteArray& bytes) {
    // A jump target is valid only while the function that called setjmp is still running, so every
    // helper sets its own. `created` is a reference to memory outside this function: a local
    // changed after setjmp would have no certain value after the jump.
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&info);
    created = true;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    // Markers must be asked for before jpeg_read_header, which otherwise passes over their data:
    // APP1 carries the EXIF data, APP2 the ICC profile. The limit of 0xFFFF keeps each one whole.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    return jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
}

// When there is a profile, libjpeg allocates `*profile` with malloc and the caller has to free it.
bool readProfile(jpeg_decompress_struct& info, JpegErrorJump& errors, JOCTET** profile,
                 unsigned int* length) {
    if (setjmp(errors.jump))
        return false;
    return jpeg_read_icc_profile(&info, profile, length);
}

// The settings are those of Qt's reader at its default quality: the accurate integer transform and
// smooth chroma upsampling.
bool startDecompress(jpeg_decompress_struct& info, JpegErrorJump& errors, int eighths, QSize expected,
                     bool& started) {
    if (setjmp(errors.jump))
        return false;
    info.out_color_space = jpegRgb32Layout;
    info.scale_num = static_cast<unsigned int>(eighths);
    info.scale_denom = 8;
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    // libjpeg rounds each scaled side up: 4001 x 3000 at 4 eighths gives 2001 x 1500, so an
    // expected width of 2000 is refused here, before decoding starts.
    jpeg_calc_output_dimensions(&info);
    if (QSize(static_cast<int>(info.output_width), static_cast<int>(info.output_height)) != expected)
        return false;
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

// The rows libjpeg passed over, or none when it failed.
std::optional<JDIMENSION> skipSome(jpeg_decompress_struct& info, JpegErrorJump& errors, int count) {
    if (setjmp(errors.jump))
        return std::nullopt;
    return jpeg_skip_scanlines(&info, static_cast<JDIMENSION>(count));
}

// A sequential file whose colour components come in separate scans counts as multiple too, not
// just a progressive one.
std::optional<bool> hasMultipleScans(jpeg_decompress_struct& info, JpegErrorJump& errors) {
    if (setjmp(errors.jump))
        return std::nullopt;
    return jpeg_has_multiple_scans(&info) != FALSE;
}

// The orientation tag as Qt's reader finds it: in the APP1 segments' data taken together, which must
// start with an EXIF header, the first orientation entry of the chain of IFDs; anything malformed means
// none.
int exifOrientation(QByteArray exif) {
    if (!exif.startsWith(QByteArray("Exif\0\0", 6)))
        return 0;
    QDataStream stream(&exif, QIODevice::ReadOnly);
    stream.skipRawData(6);
    const qint64 headerStart = stream.device()->pos();
    quint16 value = 0;
    stream >> value;
    // The byte order mark is two equal bytes, so it reads the same before the stream's order is
    // set; the numbers after it do not.
    if (value == 0x4949)
        stream.setByteOrder(QDataStream::LittleEndian);
    else if (value == 0x4d4d)
        stream.setByteOrder(QDataStream::BigEndian);
    else
        return 0;
    stream >> value;
    if (value != 0x2a)
        return 0;
    quint32 offset = 0;
    stream >> offset;
    while (!stream.atEnd()) {
        // Offsets count from the byte order mark, and the header takes 8 bytes: a first offset of
        // 8 skips nothing, one of 26 skips 18 bytes. An offset behind the current position ends
        // the search, so a chain that points back on itself cannot loop forever.
        const qint64 skip = offset - (stream.device()->pos() - headerStart);
        if (skip < 0 || stream.skipRawData(static_cast<int>(skip)) != skip)
            return 0;
        quint16 entries = 0;
        stream >> entries;
        for (; entries > 0; --entries) {
            quint16 tag = 0, type = 0, entryValue = 0, padding = 0;
            quint32 components = 0;
            // An entry takes 12 bytes. A single 16-bit value sits in the first two of its four
            // value bytes, so the other two are read only to reach the next entry.
            stream >> tag >> type >> components >> entryValue >> padding;
            // The first orientation entry decides even when it is malformed: a value of 9, or a
            // type other than 3 (a 16-bit number), gives 0 without a look at later entries.
            if (tag == 0x0112)
                return components == 1 && type == 3 && entryValue >= 1 && entryValue <= 8 ? entryValue : 0;
        }
        stream >> offset;
        if (offset == 0)
            break;
    }
    return 0;
}

// Both 0 (no usable tag) and 1 (already upright) fall to the default.
QImageIOHandler::Transformations transformationOf(int orientation) {
    switch (orientation) {
    case 2:
        return QImageIOHandler::TransformationMirror;
    case 3:
        return QImageIOHandler::TransformationRotate180;
    case 4:
        return QImageIOHandler::TransformationFlip;
    case 5:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case 6:
        return QImageIOHandler::TransformationRotate90;
    case 7:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8:
        return QImageIOHandler::TransformationRotate270;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

} // namespace

JpegScanlineDecoder::JpegScanlineDecoder(std::unique_ptr<State> state)
    : state_(std::move(state)) {}

JpegScanlineDecoder::~JpegScanlineDecoder() = default;

std::unique_ptr<JpegScanlineDecoder> JpegScanlineDecoder::open(const QByteArray& bytes) {
    auto state = std::make_unique<State>();
    // The error handler must be in place before jpeg_create_decompress, which may already report
    // through it.
    state->info.err = state->errors.install();
    state->bytes = bytes;
    if (!readHeader(state->info, state->errors, state->created, bytes))
        return nullptr;
    const jpeg_decompress_struct& info = state->info;
    if (info.num_components != 3 || (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_RGB))
        return nullptr;
    JOCTET* profile = nullptr;
    unsigned int length = 0;
    if (readProfile(state->info, state->errors, &profile, &length) && profile)
        state->colorSpace = QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char*>(profile), static_cast<qsizetype>(length)));
    // A missing or unreadable profile leaves the colour space invalid and does not stop the
    // decoder from opening; free accepts the null pointer.
    std::free(profile);
    QByteArray exif;
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next)
        if (marker->marker == JPEG_APP0 + 1)
            exif.append(reinterpret_cast<const char*>(marker->data),
                        static_cast<qsizetype>(marker->data_length));
    state->transformation = transformationOf(exifOrientation(exif));
    return std::unique_ptr<JpegScanlineDecoder>(new JpegScanlineDecoder(std::move(state)));
}

// The sides as stored, before the orientation is applied: a portrait photo stored sideways reports
// its landscape size.
QSize JpegScanlineDecoder::storedSize() const {
    return {static_cast<int>(state_->info.image_width), static_cast<int>(state_->info.image_height)};
}

QImageIOHandler::Transformations JpegScanlineDecoder::transformation() const {
    return state_->transformation;
}

const QColorSpace& JpegScanlineDecoder::colorSpace() const {
    return state_->colorSpace;
}

bool JpegScanlineDecoder::start(int eighths, QSize expected) {
    bool started = false;
    state_->eighths = eighths;
    return startDecompress(state_->info, state_->errors, eighths, expected, started) && started;
}

QSize JpegScanlineDecoder::size() const {
    return {static_cast<int>(state_->info.output_width), static_cast<int>(state_->info.output_height)};
}

// libjpeg may give fewer rows than asked: if 16 are wanted and 2 come, the loop goes on at the
// third row pointer with 14 left. It gives 0 when no row is left, which has to count as a failure
// or the loop would never end.
void JpegScanlineDecoder::read(uchar* const* rows, int count) {
    while (count > 0) {
        const std::optional<JDIMENSION> read = readSome(state_->info, state_->errors, rows, count);
        if (!read || *read == 0)
            throw GalleryRenditionError(GalleryRenditionError::Case::decodeFailed);
        rows += *read;
        count -= static_cast<int>(*read);
    }
}

void JpegScanlineDecoder::skip(int count) {
    // One call must pass over all the rows. libjpeg stops at the end of the image, so a count
    // beyond it comes back smaller and throws.
    const std::optional<JDIMENSION> skipped = skipSome(state_->info, state_->errors, count);
    if (!skipped || *skipped != static_cast<JDIMENSION>(count))
        throw GalleryRenditionError(GalleryRenditionError::Case::decodeFailed);
}

bool JpegScanlineDecoder::decodesInOnePass() const {
    // A failed query answers false, as several scans do.
    const std::optional<bool> multiple = hasMultipleScans(state_->info, state_->errors);
    return multiple && !*multiple;
}

// Needs a started decoder, since the scale and the expected size come from it. The twin has its
// own libjpeg state and stands at row 0, so its user skips down to the rows it wants. Colour space
// and orientation are copied rather than parsed again.
std::unique_ptr<JpegScanlineDecoder> JpegScanlineDecoder::twin() const {
    auto state = std::make_unique<State>();
    state->info.err = state->errors.install();
    state->bytes = state_->bytes;
    state->colorSpace = state_->colorSpace;
    state->transformation = state_->transformation;
    if (!readHeader(state->info, state->errors, state->created, state->bytes))
        return nullptr;
    std::unique_ptr<JpegScanlineDecoder> decoder(new JpegScanlineDecoder(std::move(state)));
    if (!decoder->start(state_->eighths, size()))
        return nullptr;
    return decoder;
}
