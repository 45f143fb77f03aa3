#pragma once

#include <QByteArray>
#include <QColorSpace>
#include <QSize>
#include <QtGlobal>
#include <memory>

// A colour JPEG decoded row by row, scaled by libjpeg at M/8, into pixels laid out as
// QImage::Format_RGB32: the same pixels Qt's JPEG reader gives for it, without the whole frame at once.
// Failures while reading throw GalleryRenditionError (decodeFailed).
class JpegScanlineDecoder {
public:
    ~JpegScanlineDecoder();

    JpegScanlineDecoder(const JpegScanlineDecoder&) = delete;
    JpegScanlineDecoder& operator=(const JpegScanlineDecoder&) = delete;

    // A decoder of `bytes` (kept by the caller until the decoder is gone) at `eighths`/8 of the stored
    // size; none when it is not a colour JPEG (grey and CMYK ones are left to Qt's reader) or its scaled
    // size would not be exactly `expected`.
    static std::unique_ptr<JpegScanlineDecoder> open(const QByteArray& bytes, int eighths, QSize expected);

    QSize size() const;
    // The colour space of its ICC profile; invalid when it has none.
    const QColorSpace& colorSpace() const;
    int rowsRead() const;
    // The next `count` rows (no more than are left) into `rows`.
    void read(uchar* const* rows, int count);

private:
    struct State;
    explicit JpegScanlineDecoder(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};
