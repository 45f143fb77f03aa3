#pragma once

#include "core/json/MicrosTimestamp.h"
#include "gallery/library/GalleryItem.h"
#include "gallery/library/RecentAlbum.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

// What the library file "gallery_library_v1.json" holds: the working selection with its modification
// time, and the recent albums in their order.
struct GalleryLibrarySnapshot {
    static constexpr int formatVersion = 1;

    QList<GalleryItem> workingSelection;
    std::optional<MicrosTimestamp> modifiedAt;
    QList<RecentAlbum> recentAlbums;

    bool operator==(const GalleryLibrarySnapshot&) const = default;

    // The file's compact UTF-8 text:
    // {"version":1,"workingSelection":{"orderedItems":[...],"modifiedAt":<text or null>},"history":[...]}
    QByteArray encode() const;
    // None when "version" is not 1 (a file of another version is not read at all). A missing or null
    // working selection or history reads as empty. Throws JsonFormatError for text that is not JSON or a
    // record that breaks its rules.
    static std::optional<GalleryLibrarySnapshot> decode(QByteArrayView text);
};
