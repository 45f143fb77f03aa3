#pragma once

#include "gallery/media/GifScreenBounds.h"
#include "gallery/media/JpegFrameBounds.h"
#include "gallery/media/PngChunkBounds.h"

#include <QByteArrayView>
#include <QtGlobal>

// Whether Qt's image readers may look at the bytes, already to tell the picture's size: its GIF reader
// takes its screen's memory, and libpng what a chunk before the image data declares, before either
// finds that the file holds no such picture; libjpeg takes a multi-scan frame's coefficients whole when
// the decode starts, beside the picture that the reader's allocation limit bounds. Bytes that are
// neither GIF, PNG nor JPEG pass.
inline bool imageReadersMayLook(QByteArrayView bytes, qint64 pixelLimit) {
    return gifScreenWithin(bytes, pixelLimit) && pngChunksWithinData(bytes) &&
           jpegCoefficientsWithin(bytes, pixelLimit);
}
