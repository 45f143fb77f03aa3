/*
 * Wires the add-photos action from a host channel client made here for it and the library and
 * navigator read from the container, so that picked photos go to the library that
 * galleryLibraryProvider gives.
 */
#include "gallery/library/PhotoImportProvider.h"

#include "core/navigator/AppNavigatorProvider.h"
#include "core/state/ProviderContainer.h"
#include "gallery/library/GalleryLibraryProvider.h"
#include "gallery/library/PhotoImport.h"

const Provider<PhotoImport> photoImportProvider{
    "photoImportProvider", [](ProviderContainer& container) {
        return std::make_shared<PhotoImport>(PhotoImport::Dependencies{std::make_shared<HostChannelClient>(),
                                                                       container.read(galleryLibraryProvider),
                                                                       container.read(appNavigatorProvider)});
    }};
