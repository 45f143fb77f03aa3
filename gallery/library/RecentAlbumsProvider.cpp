/*
 * Gives out the gallery library itself under the narrower RecentAlbums interface, so that changes
 * made through it act on that same object.
 */
#include "gallery/library/RecentAlbumsProvider.h"

#include "core/state/ProviderContainer.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/library/GalleryLibraryProvider.h"

const Provider<RecentAlbums> recentAlbumsProvider{
    "recentAlbumsProvider", [](ProviderContainer& container) -> std::shared_ptr<RecentAlbums> {
        return container.read(galleryLibraryProvider);
    }};
