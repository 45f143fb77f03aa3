#pragma once

#include <QImage>

// JPEG has no transparency: the picture's transparent parts go on white rather than the black they would
// turn into. A picture without an alpha channel comes back as it is.
QImage flattenedOnWhite(const QImage& image);
