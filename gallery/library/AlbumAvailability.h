#pragma once

#include "gallery/library/GalleryItem.h"

#include <QList>

// Which of an album's photos can be shown now, each list in the album's order.
struct AlbumAvailability {
    QList<GalleryItem> available;
    QList<GalleryItem> unavailable;

    bool operator==(const AlbumAvailability&) const = default;
};
