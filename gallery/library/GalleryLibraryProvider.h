#pragma once

#include "core/state/Provider.h"

class GalleryLibraryNotifier;

// The gallery library of the run; made on first read, which starts reading the library file.
extern const Provider<GalleryLibraryNotifier> galleryLibraryProvider;
