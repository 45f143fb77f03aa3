#pragma once

#include "core/state/Provider.h"

class BookmarkAccess;
class GalleryItemAccess;
class GalleryItemBytes;
class GalleryRenditions;
class PhotoLibrary;
class ThumbnailCache;

// The host's bookmarks of picked files, on the program's host channel.
extern const Provider<BookmarkAccess> bookmarkAccessProvider;
// The system photo library: none on a Linux desktop.
extern const Provider<PhotoLibrary> photoLibraryProvider;
// The files and assets behind the library's items.
extern const Provider<GalleryItemAccess> galleryItemAccessProvider;
// The host's JPEG renditions and the program's own encoder.
extern const Provider<GalleryRenditions> galleryRenditionsProvider;
// The scaled JPEG bytes of items.
extern const Provider<GalleryItemBytes> galleryItemBytesProvider;
// The thumbnails every view shares.
extern const Provider<ThumbnailCache> thumbnailCacheProvider;
