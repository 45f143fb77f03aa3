#pragma once

#include <QByteArrayView>
#include <QSize>
#include <QtGlobal>

// The picture a GIF's frames are painted on: its logical screen, grown to the first frame's extent (Qt
// takes that extent for the screen when the screen is empty or far smaller); invalid for bytes that are
// no GIF.
QSize gifScreenSize(QByteArrayView data);

// Whether the logical screen of a GIF stays within `pixelLimit` pixels and within the image reader's
// allocation limit (four bytes a pixel). Qt's GIF reader paints every frame on a picture of the screen's
// size, which it allocates without the reader's limit and already when it is only asked for the size: 52
// bytes that declare a screen of 4104 x 15880 cost a quarter of a gigabyte. So the check comes before any
// reader sees the bytes. Bytes that are no GIF pass.
bool gifScreenWithin(QByteArrayView data, qint64 pixelLimit);
