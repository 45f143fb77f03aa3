#pragma once

#include <QByteArrayView>

// Whether every chunk of a PNG stream, up to its end chunk, lies within the bytes. libpng allocates (and
// clears) the length a chunk declares before it reads the chunk, whatever the file holds: a few hundred
// bytes that declare a text chunk of two gigabytes would cost that much memory and seconds of work, and
// a cut-off file would be taken for a picture. Bytes that are no PNG pass: the check is the PNG reader's.
bool pngChunksWithinData(QByteArrayView data);
