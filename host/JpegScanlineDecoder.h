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
    // The next `count` rows (no more than are left) into `rows`.
    void read(uchar* const* rows, int count);
    // Passes over the next `count` rows (no more than are left): libjpeg still reads their coded data, which
    // costs about half of decoding them, but the rows after them come out as a full decode gives them.
    void skip(int count);

    // Whether the file holds its pixels in one scan (a baseline or sequential JPEG): rows then come as the
    // file is read, so that another decoder can skip to rows further down for about half the cost of
    // decoding those above. A progressive file is read whole when the decode starts.
    bool decodesInOnePass() const;
    // Another decoder of the same bytes, started at the same scale, for decoding other rows on another
    // thread; none when it does not start as this one did.
    std::unique_ptr<JpegScanlineDecoder> twin() const;

private:
    struct State;
    explicit JpegScanlineDecoder(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};
