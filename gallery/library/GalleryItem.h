#pragma once

#include "core/json/MicrosTimestamp.h"
#include "gallery/library/GalleryItemKind.h"
#include "gallery/library/JsonTextReader.h"
#include "gallery/library/JsonTextWriter.h"

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>

// One photo of the library: a photo-library asset or a picked file.
struct GalleryItem {
    // What readers show for an item stored without a name.
    static inline const QString defaultDisplayName = QStringLiteral("Photo");

    GalleryItemKind kind = GalleryItemKind::DesktopFile;
    QString displayName = defaultDisplayName;
    std::optional<QString> assetId;
    std::optional<QString> path;
    // Base64 of the file's bookmark, through which the host opens it again in later runs.
    std::optional<QString> bookmarkData;
    // The photo-library album it was imported from.
    std::optional<QString> sourceAlbumName;
    std::optional<MicrosTimestamp> takenAt;
    // File size in bytes.
    std::optional<std::int64_t> size;
    // The file's content modification time.
    std::optional<MicrosTimestamp> modifiedAt;

    bool operator==(const GalleryItem&) const = default;

    // The identity of the photo everywhere in the gallery: "asset:<id>", or for a file
    // "file:<path>:<size or -1>:<modification time in whole ms since the epoch, or -1>", so a changed
    // file is another photo.
    QString key() const;

    // The same photo found again at a file: the new location, bookmark, size and time.
    GalleryItem withFile(QString newPath, QString newBookmarkData, std::optional<std::int64_t> newSize,
                         std::optional<MicrosTimestamp> newModifiedAt) const;

    // Keys in the order kind, displayName, assetId, path, bookmarkData, sourceAlbumName, takenAt, size,
    // modifiedAt; absent values left out.
    void write(JsonTextWriter& out) const;
    // Every key is optional; a kind that names no kind reads as a file, a missing name as "Photo", a time
    // that does not parse as absent. Throws JsonFormatError for a value of the wrong JSON type.
    static GalleryItem read(JsonTextReader& in);
};

// Its members may be moved in memory as they are, so lists of it grow and shift by plain copies.
Q_DECLARE_TYPEINFO(GalleryItem, Q_RELOCATABLE_TYPE);
