#pragma once

#include <QByteArray>
#include <QSize>
#include <QtGlobal>
#include <memory>

// A baseline JPEG written row by row from pixels laid out as QImage::Format_RGB32, with the settings of
// Qt's own JPEG writer (the quality, a JFIF header with the density of a new image, no other marker), so
// that the same pixels give the same file; rows go straight from the caller's memory into the encoder.
// Every failure throws GalleryRenditionError (encodeFailed).
class JpegScanlineEncoder {
public:
    JpegScanlineEncoder(QSize size, qint64 quality);
    ~JpegScanlineEncoder();

    JpegScanlineEncoder(const JpegScanlineEncoder&) = delete;
    JpegScanlineEncoder& operator=(const JpegScanlineEncoder&) = delete;

    // The next `count` rows, top to bottom.
    void write(uchar* const* rows, int count);
    // The file, once every row is written.
    QByteArray finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};
