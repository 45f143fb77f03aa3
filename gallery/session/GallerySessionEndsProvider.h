/*
 * Supplies GallerySessionEnds through the container; the default built here is a
 * NoGallerySessions, made without reading any other provider.
 */
#pragma once

#include "core/state/ProviderContainer.h"
#include "gallery/session/GallerySessionEnds.h"
#include "gallery/session/NoGallerySessions.h"

inline const Provider<GallerySessionEnds> gallerySessionEndsProvider{
    "gallerySessionEndsProvider", [](ProviderContainer&) -> std::shared_ptr<GallerySessionEnds> {
        return std::make_shared<NoGallerySessions>();
    }};
