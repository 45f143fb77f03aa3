#pragma once

#include "core/json/Json.h"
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

    // {"version":1,"workingSelection":{"orderedItems":[...],"modifiedAt":<text or null>},"history":[...]}
    Json toJson() const;
    // None when "version" is not 1 (a file of another version is not read at all). A missing or null
    // working selection or history reads as empty. Throws JsonFormatError when a record breaks its rules.
    static std::optional<GalleryLibrarySnapshot> fromJson(const Json& json);

    // The file's compact UTF-8 text.
    QByteArray encode() const;
    // Throws JsonFormatError for text that is not JSON, as fromJson does for a record.
    static std::optional<GalleryLibrarySnapshot> decode(QByteArrayView text);
};
