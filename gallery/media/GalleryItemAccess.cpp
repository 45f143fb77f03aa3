/*
 * Looks up what stands behind a gallery item and keeps the record of recently found asset ids in
 * step with each lookup. The public lookups copy the shared dependencies into static coroutines,
 * so a suspended request works on its own references and not on this object. An asset item goes
 * through findLibraryAssetWith first, and itemFileWith then asks the library for that asset's
 * file; other items only have their path tested.
 */
#include "gallery/media/GalleryItemAccess.h"

#include "core/async/EventBoundary.h"

#include <QFile>
#include <unistd.h>

GalleryItemAccess::GalleryItemAccess(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

// Tests existence alone: an unreadable file or a directory passes too, so whoever opens the path
// must still handle failure.
bool GalleryItemAccess::fileExists(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), F_OK) == 0;
}

QCoro::Task<> GalleryItemAccess::stopIfStarted(std::shared_ptr<BookmarkAccess> bookmarks,
                                               BookmarkAccess::Resolved resolved) {
    // Without a started access there is nothing to balance with a stop.
    if (!resolved.accessStarted)
        co_return;
    // A failure must not leave this coroutine: withFileAccess awaits it before it returns the
    // action's result or rethrows the action's failure, and an exception here would replace
    // either.
    try {
        QCoro::Task<> stopping = bookmarks->stop(resolved.path);
        co_await std::move(stopping);
    } catch (...) {
        // The host forgets an access it cannot end; nothing here can do more.
        Logger(QStringLiteral("GalleryLibrary"))
            .warning(QStringLiteral("Could not end the access to a photo"), describeCurrentException());
    }
}

QCoro::Task<std::optional<QString>> GalleryItemAccess::itemFile(GalleryItem item) {
    return itemFileWith(dependencies_, std::move(item));
}

QCoro::Task<std::optional<QString>> GalleryItemAccess::itemFileWith(Dependencies dependencies,
                                                                    GalleryItem item) {
    if (item.kind == GalleryItemKind::MobileLibraryAsset) {
        QCoro::Task<std::optional<PhotoLibraryAsset>> finding = findLibraryAssetWith(dependencies, item);
        const std::optional<PhotoLibraryAsset> asset = co_await std::move(finding);
        if (!asset)
            co_return std::nullopt;
        // An exception from this request reaches the caller, unlike one from the lookup above.
        QCoro::Task<std::optional<QString>> file = dependencies.photoLibrary->assetFile(*asset);
        const std::optional<QString> path = co_await std::move(file);
        co_return path;
    }
    if (item.path && fileExists(*item.path))
        co_return item.path;
    co_return std::nullopt;
}

QCoro::Task<std::optional<PhotoLibraryAsset>> GalleryItemAccess::findLibraryAsset(GalleryItem item) {
    return findLibraryAssetWith(dependencies_, std::move(item));
}

QCoro::Task<std::optional<PhotoLibraryAsset>>
GalleryItemAccess::findLibraryAssetWith(Dependencies dependencies, GalleryItem item) {
    // An item without a usable id is turned away before the library is asked, and the record of
    // found assets stays untouched.
    if (item.kind != GalleryItemKind::MobileLibraryAsset || !item.assetId || item.assetId->isEmpty())
        co_return std::nullopt;
    // Stays empty when the request throws, so a failure takes the same path as a plain miss and
    // the id is forgotten.
    std::optional<PhotoLibraryAsset> asset;
    try {
        QCoro::Task<std::optional<PhotoLibraryAsset>> finding =
            dependencies.photoLibrary->findAsset(*item.assetId);
        asset = co_await std::move(finding);
    } catch (...) {
        // Not found, as far as the gallery can tell.
    }
    if (asset)
        dependencies.foundAssets->markFound({*item.assetId});
    else
        dependencies.foundAssets->forget(*item.assetId);
    co_return asset;
}

// Answers from the record without asking the library, so false can also mean that nobody looked
// lately.
bool GalleryItemAccess::isAssetRecentlyFound(const GalleryItem& item) {
    return item.kind == GalleryItemKind::MobileLibraryAsset && item.assetId &&
           dependencies_.foundAssets->isRecentlyFound(*item.assetId);
}
