#pragma once

#include <QByteArrayView>
#include <QSize>
#include <QtGlobal>
#include <optional>

// A JPEG's frame as libjpeg reads it before decoding: its size and, when its pixels come in several
// scans (progressive, or sequential with components in scans of their own), the memory of the coefficient
// buffers that libjpeg allocates for the whole frame when the decode starts. Those are up to 20 bytes a
// pixel beside the decoded picture, and Qt's allocation limit covers only the picture: 586 bytes of
// progressive JPEG that claim 40 megapixels cost 419 MB and seconds of work.
struct JpegFrame {
    QSize size;
    // None for a frame decoded in one pass, which keeps a few rows of coefficients at a time.
    qint64 coefficientBytes = 0;

    bool operator==(const JpegFrame&) const = default;
};

// The frame that libjpeg finds, walking the markers up to the first scan as it does (skipping the stray
// bytes it skips); none for bytes that are no JPEG, or whose header libjpeg refuses.
std::optional<JpegFrame> jpegFrameOf(QByteArrayView data);

// Whether a JPEG's coefficient buffers stay within what four components at full resolution take for a
// picture of `pixelLimit` pixels, eight bytes a pixel: no honest grey, colour or CMYK JPEG within the
// limit needs more. Bytes that are no JPEG, or whose header libjpeg refuses anyway, pass.
bool jpegCoefficientsWithin(QByteArrayView data, qint64 pixelLimit);
