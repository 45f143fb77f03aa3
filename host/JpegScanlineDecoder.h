#pragma once

#include <QByteArray>
#include <QColorSpace>
#include <QImageIOHandler>
#include <QSize>
#include <QtGlobal>
#include <memory>

// A colour JPEG decoded row by row, scaled by libjpeg at M/8, into pixels laid out as
// QImage::Format_RGB32: the same pixels Qt's JPEG reader gives for it, without the whole frame at once
// and without loading Qt's image plugins. Failures while reading rows throw GalleryRenditionError
// (decodeFailed).
class JpegScanlineDecoder {
public:
    ~JpegScanlineDecoder();

    JpegScanlineDecoder(const JpegScanlineDecoder&) = delete;
    JpegScanlineDecoder& operator=(const JpegScanlineDecoder&) = delete;

    // A decoder of `bytes` (kept by the caller until the decoder is gone) with its header read; none when
    // it is not a colour JPEG (grey and CMYK ones are left to Qt's reader) or its header does not read.
    static std::unique_ptr<JpegScanlineDecoder> open(const QByteArray& bytes);

    QSize storedSize() const;
    // The EXIF orientation, read as Qt's reader reads it.
    QImageIOHandler::Transformations transformation() const;
    // The colour space of its ICC profile; invalid when it has none.
    const QColorSpace& colorSpace() const;

    // Starts decoding at `eighths`/8 of the stored size; false, and nothing started, when libjpeg's size
    // at that scale is not exactly `expected`.
    bool start(int eighths, QSize expected);
    // The decoded size, once started.
    QSize size() const;
    int rowsRead() const;
    // The next `count` rows (no more than are left) into `rows`.
    void read(uchar* const* rows, int count);

private:
    struct State;
    explicit JpegScanlineDecoder(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};
