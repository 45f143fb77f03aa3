#pragma once

#include "core/state/Provider.h"

class GallerySessionController;
class SessionPages;
class WakeLock;

// The one session controller of the program.
extern const Provider<GallerySessionController> gallerySessionProvider;
// The desktop's screen-saver inhibition.
extern const Provider<WakeLock> wakeLockProvider;
// The pages a session end returns from; none until the user interface offers session pages.
extern const Provider<SessionPages> sessionPagesProvider;
