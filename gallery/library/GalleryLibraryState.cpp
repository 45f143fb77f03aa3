/*
 * Each with-method copies the whole state, replaces its own fields in the copy and returns it, so
 * the original stays as it was.
 */
#include "gallery/library/GalleryLibraryState.h"

GalleryLibraryState
GalleryLibraryState::withWorkingSelection(QList<GalleryItem> items,
                                          std::optional<MicrosTimestamp> newModifiedAt) const {
    GalleryLibraryState copy = *this;
    copy.workingSelection = std::move(items);
    copy.modifiedAt = newModifiedAt;
    return copy;
}

GalleryLibraryState GalleryLibraryState::withRecentAlbums(QList<RecentAlbum> albums) const {
    GalleryLibraryState copy = *this;
    copy.recentAlbums = std::move(albums);
    return copy;
}

GalleryLibraryState GalleryLibraryState::withLoaded(bool flag) const {
    GalleryLibraryState copy = *this;
    copy.loaded = flag;
    return copy;
}

GalleryLibrarySnapshot GalleryLibraryState::snapshot() const {
    // `loaded` is left out: it tells about this run, not about what the file holds.
    return GalleryLibrarySnapshot{workingSelection, modifiedAt, recentAlbums};
}
