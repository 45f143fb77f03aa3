#pragma once

#include "gallery/library/GalleryItem.h"

#include <QByteArray>
#include <optional>
#include <qcoro/qcorotask.h>

// Where the thumbnail cache gets its JPEG bytes; tests put a slow one in its place.
class ThumbnailSource {
public:
    virtual ~ThumbnailSource() = default;

    // A JPEG of the item whose longer side is at most `edge`; none when the photo cannot be reached.
    virtual QCoro::Task<std::optional<QByteArray>> itemThumbnailBytes(GalleryItem item, int edge) = 0;
};
