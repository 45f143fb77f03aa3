#pragma once

#include "gallery/library/GalleryItem.h"
#include "gallery/media/GalleryItemAccess.h"
#include "gallery/media/GalleryRenditions.h"
#include "gallery/media/PhotoLibrary.h"
#include "gallery/media/ThumbnailSource.h"

#include <QByteArray>
#include <QSize>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The scaled JPEG bytes of an item, for previews and thumbnails: a library asset from the photo library
// at its fitted size, a file through the host's rendition, else the program's own encoder. Any failure
// gives none.
class GalleryItemBytes : public ThumbnailSource {
public:
    struct Dependencies {
        // Opens the item's file or finds its asset.
        std::shared_ptr<GalleryItemAccess> access;
        // Makes the JPEG of a file.
        std::shared_ptr<GalleryRenditions> renditions;
        // Makes the JPEG of an asset.
        std::shared_ptr<PhotoLibrary> photoLibrary;
    };

    static constexpr int thumbnailQuality = 78;

    explicit GalleryItemBytes(Dependencies dependencies);

    QCoro::Task<std::optional<QByteArray>> itemThumbnailBytes(GalleryItem item, int edge) override;
    QCoro::Task<std::optional<QByteArray>> galleryItemBytes(GalleryItem item, int edge, int quality);

    // The size an asset of `size` is asked for to fit `edge`: never enlarged, each side at least 1.
    static QSize fitAsset(QSize size, int edge);

private:
    static QCoro::Task<std::optional<QByteArray>> itemBytes(Dependencies dependencies, GalleryItem item,
                                                            GalleryAssetVariant variant, int edge,
                                                            int quality);

    Dependencies dependencies_;
};
