#pragma once

#include "core/state/Provider.h"

class GallerySessionController;
class SessionPages;
class WakeLock;

// The one session controller of the program.
extern const Provider<GallerySessionController> gallerySessionProvider;
// The desktop's screen-saver inhibition.
extern const Provider<WakeLock> wakeLockProvider;
// The window's session pages; none unless the program's user interface provides them.
extern const Provider<SessionPages> sessionPagesProvider;
