#pragma once

#include <QByteArrayView>
#include <QSize>
#include <QtGlobal>

// The logical screen a GIF declares; invalid for bytes that are no GIF.
QSize gifScreenSize(QByteArrayView data);

// Whether the logical screen of a GIF stays within `pixelLimit` pixels and within the image reader's
// allocation limit (four bytes a pixel). Qt's GIF reader paints every frame on a picture of the screen's
// size, but reports the size of the first frame and allocates the screen without the reader's limit: 52
// bytes that declare a screen of 4104 x 15880 would cost a quarter of a gigabyte. Bytes that are no GIF
// pass.
bool gifScreenWithin(QByteArrayView data, qint64 pixelLimit);
