#pragma once

#include "core/async/Lifetime.h"
#include "core/logging/Logger.h"
#include "gallery/library/GalleryItem.h"
#include "gallery/media/BookmarkAccess.h"
#include "gallery/media/PhotoLibrary.h"
#include "gallery/media/RecentlyFoundAssets.h"

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// Reaches the photo behind an item: a picked file through its bookmark, a photo-library asset through
// the library, which it remembers as found for a while.
class GalleryItemAccess {
public:
    struct Dependencies {
        // Opens picked files again through their bookmarks.
        std::shared_ptr<BookmarkAccess> bookmarks;
        // Finds photo-library assets.
        std::shared_ptr<PhotoLibrary> photoLibrary;
        // The assets the library returned lately.
        std::shared_ptr<RecentlyFoundAssets> foundAssets;
    };

    explicit GalleryItemAccess(Dependencies dependencies);

    // Runs `action` on the item's file while the host gives access to it: none when the bookmark does
    // not resolve or no file is there. Every access the host starts is stopped once, also when the
    // action fails, whose failure is passed on; a failing resolve fails the call. An access that goes
    // while the host answers runs no action (what it would act with went with it) and gives none.
    template <class T>
    QCoro::Task<std::optional<T>> withFileAccess(GalleryItem item,
                                                 std::function<QCoro::Task<T>(QString path)> action);

    // The file behind the item: a library asset's file, or a picked file that is still at its path.
    QCoro::Task<std::optional<QString>> itemFile(GalleryItem item);
    // The library asset of an asset item; a failing request counts as not found.
    QCoro::Task<std::optional<PhotoLibraryAsset>> findLibraryAsset(GalleryItem item);

    void markAssetsFound(const QStringList& ids) { dependencies_.foundAssets->markFound(ids); }
    bool isAssetRecentlyFound(const GalleryItem& item);
    void clearFoundAssetIds() { dependencies_.foundAssets->clear(); }

private:
    static QCoro::Task<std::optional<QString>> itemFileWith(Dependencies dependencies, GalleryItem item);
    static QCoro::Task<std::optional<PhotoLibraryAsset>> findLibraryAssetWith(Dependencies dependencies,
                                                                              GalleryItem item);
    static bool fileExists(const QString& path);
    static QCoro::Task<> stopIfStarted(std::shared_ptr<BookmarkAccess> bookmarks,
                                       BookmarkAccess::Resolved resolved);

    Dependencies dependencies_;
    Lifetime lifetime_;
};

template <class T>
QCoro::Task<std::optional<T>>
GalleryItemAccess::withFileAccess(GalleryItem item, std::function<QCoro::Task<T>(QString path)> action) {
    // Copied first: the caller may let go of this access while the host answers.
    const Dependencies dependencies = dependencies_;
    const Lifetime::Guard alive = lifetime_.guard();
    if (!item.bookmarkData) {
        QCoro::Task<std::optional<QString>> finding = itemFileWith(dependencies, item);
        const std::optional<QString> file = co_await std::move(finding);
        if (!file || !alive.alive())
            co_return std::nullopt;
        QCoro::Task<T> running = action(*file);
        T result = co_await std::move(running);
        co_return result;
    }
    QCoro::Task<std::optional<BookmarkAccess::Resolved>> resolving =
        dependencies.bookmarks->resolve(*item.bookmarkData);
    const std::optional<BookmarkAccess::Resolved> resolved = co_await std::move(resolving);
    if (!resolved)
        co_return std::nullopt;
    std::optional<T> result;
    std::exception_ptr failure;
    if (alive.alive() && fileExists(resolved->path)) {
        try {
            QCoro::Task<T> running = action(resolved->path);
            result.emplace(co_await std::move(running));
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Through the bookmarks copied above, which hold the host's channel: stopped even after this went.
    QCoro::Task<> stopping = stopIfStarted(dependencies.bookmarks, *resolved);
    co_await std::move(stopping);
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}
