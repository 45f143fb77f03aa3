/*
 * Produces the scaled JPEG of an item by one of two routes, chosen by the item's kind. Both public
 * calls end in itemBytes and differ in variant and quality. An asset is found through the access
 * object and encoded by the photo library, while a file is rendered inside withFileAccess, so the
 * host's access lasts until the encoding is done. Exceptions from both routes meet in one catch,
 * so a caller cannot tell a failure from a missing photo.
 */
#include "gallery/media/GalleryItemBytes.h"

#include <algorithm>
#include <cmath>

GalleryItemBytes::GalleryItemBytes(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

// For edge 1000, 4000 x 3000 gives scale 0.25 and 1000 x 750, while 800 x 600 keeps scale 1. A
// 10000 x 2 strip at edge 100 would round to a height of 0, which is raised to 1.
QSize GalleryItemBytes::fitAsset(QSize size, int edge) {
    const int width = std::max(1, size.width());
    const int height = std::max(1, size.height());
    const double scale = std::min(1.0, static_cast<double>(edge) / std::max(width, height));
    return {std::max(1, static_cast<int>(std::lround(width * scale))),
            std::max(1, static_cast<int>(std::lround(height * scale)))};
}

QCoro::Task<std::optional<QByteArray>> GalleryItemBytes::itemThumbnailBytes(GalleryItem item, int edge) {
    // This quality reaches the photo library and the host; the fallback encoder uses its own fixed
    // quality for thumbnails.
    return itemBytes(dependencies_, std::move(item), GalleryAssetVariant::Thumbnail, edge, thumbnailQuality);
}

QCoro::Task<std::optional<QByteArray>> GalleryItemBytes::galleryItemBytes(GalleryItem item, int edge,
                                                                          int quality) {
    return itemBytes(dependencies_, std::move(item), GalleryAssetVariant::Display, edge, quality);
}

QCoro::Task<std::optional<QByteArray>> GalleryItemBytes::itemBytes(Dependencies dependencies,
                                                                   GalleryItem item,
                                                                   GalleryAssetVariant variant, int edge,
                                                                   int quality) {
    try {
        if (item.kind == GalleryItemKind::MobileLibraryAsset) {
            QCoro::Task<std::optional<PhotoLibraryAsset>> finding =
                dependencies.access->findLibraryAsset(item);
            const std::optional<PhotoLibraryAsset> asset = co_await std::move(finding);
            if (!asset)
                co_return std::nullopt;
            const QSize size = fitAsset(QSize(asset->width, asset->height), edge);
            QCoro::Task<std::optional<QByteArray>> making =
                dependencies.photoLibrary->assetJpeg(*asset, size, quality);
            const std::optional<QByteArray> bytes = co_await std::move(making);
            co_return bytes;
        }
        const std::shared_ptr<GalleryRenditions> renditions = dependencies.renditions;
        // Captures copies, among them the shared renditions. It is no coroutine itself but hands
        // on renderFile's task, so that task does not depend on the closure's captures.
        const std::function<QCoro::Task<std::optional<QByteArray>>(QString)> render = [=](QString path) {
            return renditions->renderFile(std::move(path), variant, edge, quality);
        };
        QCoro::Task<std::optional<std::optional<QByteArray>>> accessing =
            dependencies.access->withFileAccess(item, render);
        const std::optional<std::optional<QByteArray>> bytes = co_await std::move(accessing);
        // The outer optional is empty when no action ran, the inner one when the rendition gave
        // nothing; both become a plain none.
        co_return bytes.value_or(std::nullopt);
    } catch (...) {
        // Unreachable, unreadable or undecodable: the views show the photo as unavailable.
    }
    co_return std::nullopt;
}
