/*
 * Paints a picture that has an alpha channel over an opaque white image of the same size.
 */
#include "gallery/media/FlattenedOnWhite.h"

#include <QPainter>

QImage flattenedOnWhite(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image;
    QImage flattened(image.size(), QImage::Format_RGB32);
    flattened.fill(Qt::white);
    QPainter painter(&flattened);
    painter.drawImage(0, 0, image);
    // Ends the painting before the image is handed out, so that no painter is still active on it.
    painter.end();
    return flattened;
}
