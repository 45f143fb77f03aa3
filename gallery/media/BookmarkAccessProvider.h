#pragma once

#include "core/state/Provider.h"

class BookmarkAccess;

// The host's bookmarks of picked files, on the program's host channel.
extern const Provider<BookmarkAccess> bookmarkAccessProvider;
