#pragma once

#include "core/state/Provider.h"

class GalleryAvailability;

// The availability checks of the program; their kept results go when the program comes back to the
// foreground.
extern const Provider<GalleryAvailability> galleryAvailabilityProvider;
