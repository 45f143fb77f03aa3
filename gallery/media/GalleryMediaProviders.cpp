/*
 * Wires the media objects together: each factory builds one object and reads what it needs from
 * the container. Dependencies run one way, from bookmarks and photo library through item access
 * and item bytes up to the thumbnail cache, and a new one must not close a circle.
 */
#include "gallery/media/GalleryMediaProviders.h"

#include "core/async/ClockProvider.h"
#include "core/state/ProviderContainer.h"
#include "gallery/media/BookmarkAccess.h"
#include "gallery/media/GalleryItemAccess.h"
#include "gallery/media/GalleryItemBytes.h"
#include "gallery/media/GalleryRenditions.h"
#include "gallery/media/NoPhotoLibrary.h"
#include "gallery/media/ThumbnailCache.h"

const Provider<BookmarkAccess> bookmarkAccessProvider{
    "bookmarkAccessProvider",
    [](ProviderContainer&) { return std::make_shared<BookmarkAccess>(HostChannelClient()); }};

// The explicit return type converts the concrete library to the interface, which is all that the
// readers of this provider see.
const Provider<PhotoLibrary> photoLibraryProvider{
    "photoLibraryProvider",
    [](ProviderContainer&) -> std::shared_ptr<PhotoLibrary> { return std::make_shared<NoPhotoLibrary>(); }};

const Provider<GalleryItemAccess> galleryItemAccessProvider{
    "galleryItemAccessProvider", [](ProviderContainer& container) {
        // The record of found assets is created here and reached only through this access object;
        // its time comes from the shared clock provider.
        return std::make_shared<GalleryItemAccess>(GalleryItemAccess::Dependencies{
            container.read(bookmarkAccessProvider), container.read(photoLibraryProvider),
            std::make_shared<RecentlyFoundAssets>(container.read(clockProvider))});
    }};

const Provider<GalleryRenditions> galleryRenditionsProvider{
    "galleryRenditionsProvider", [](ProviderContainer&) {
        // The fallback concurrency is left at its default, which depends on the machine's thread
        // count.
        return std::make_shared<GalleryRenditions>(std::make_shared<HostChannelClient>());
    }};

const Provider<GalleryItemBytes> galleryItemBytesProvider{
    "galleryItemBytesProvider", [](ProviderContainer& container) {
        // The library comes from the same provider that the item access reads, because an asset
        // found through the one is handed to the other for encoding.
        return std::make_shared<GalleryItemBytes>(GalleryItemBytes::Dependencies{
            container.read(galleryItemAccessProvider), container.read(galleryRenditionsProvider),
            container.read(photoLibraryProvider)});
    }};

const Provider<ThumbnailCache> thumbnailCacheProvider{
    "thumbnailCacheProvider", [](ProviderContainer& container) {
        return std::make_shared<ThumbnailCache>(container.read(galleryItemBytesProvider));
    }};
