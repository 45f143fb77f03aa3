#pragma once

#include "core/json/MicrosTimestamp.h"
#include "gallery/library/GalleryItem.h"
#include "gallery/library/GalleryLibrarySnapshot.h"
#include "gallery/library/RecentAlbum.h"

#include <QList>
#include <optional>

// The gallery library as the program holds it: the working selection (no two items of one key), the
// recent albums in their order, the selection's last change, and whether the file has been read.
struct GalleryLibraryState {
    QList<GalleryItem> workingSelection;
    QList<RecentAlbum> recentAlbums;
    std::optional<MicrosTimestamp> modifiedAt;
    bool loaded = false;

    bool operator==(const GalleryLibraryState&) const = default;

    GalleryLibraryState withWorkingSelection(QList<GalleryItem> items,
                                             std::optional<MicrosTimestamp> newModifiedAt) const;
    GalleryLibraryState withRecentAlbums(QList<RecentAlbum> albums) const;
    GalleryLibraryState withLoaded(bool flag) const;

    // What a save writes.
    GalleryLibrarySnapshot snapshot() const;
};
